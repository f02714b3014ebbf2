/*
 * Puts a dashboard view over the given provider into a page, or a labelled placeholder when the
 * provider is null.
 */
#include "ui/pages/home/SidechainHomepagePage.h"

#include "ui/frame/homepage/HomepageView.h"
#include "ui/routing/PlaceholderPage.h"

namespace {
HomepageView *viewOver(std::shared_ptr<HomepageProvider> provider) {
    return provider ? new HomepageView(std::move(provider)) : nullptr;
}
} // namespace

SidechainHomepagePage::SidechainHomepagePage(std::shared_ptr<HomepageProvider> provider, QWidget *parent)
    : SidechainHomepagePage(viewOver(std::move(provider)), parent) {}

// The public constructor delegates here so that one and the same view pointer reaches both the
// base class and view_.
SidechainHomepagePage::SidechainHomepagePage(HomepageView *view, QWidget *parent)
    : QtPage(view ? static_cast<QWidget *>(view) : new PlaceholderPage(QStringLiteral("Dashboard")), parent),
      view_(view) {
    setObjectName(QStringLiteral("SidechainHomepagePage"));
    setAccessibleName(QStringLiteral("Home"));
}
