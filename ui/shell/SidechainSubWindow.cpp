/*
 * Turns a JSON window argument into the root widget of a sub-window. The shared start-up runs
 * first, because the chain and the log file used afterwards come from what it set up. Then the
 * argument is decoded, a page is picked by its type text and wrapped in a titled frame. A failure
 * on that path becomes an error screen returned as an ordinary widget, so the caller handles both
 * outcomes alike.
 */
#include "ui/shell/SidechainSubWindow.h"

#include "core/config/Sidechain.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "core/utils/StackTrace.h"
#include "ui/pages/debug/SidechainDebugWindow.h"
#include "ui/pages/logs/LogPage.h"
#include "ui/shell/SidechainModule.h"
#include "ui/shell/SidechainStartup.h"
#include "ui/shell/StartupErrorScreen.h"
#include "ui/shell/VeskApp.h"
#include "ui/shell/VeskWindowScaffold.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskText.h"

#include <nlohmann/json.hpp>

namespace SidechainSubWindow {
namespace {

// A window argument is a few paths and names.
constexpr std::size_t kArgumentCap = 64 * 1024;

// Gives no value both for an absent key and for one that is not text: {"window_type": 3} reads
// like an argument without window_type. An empty text still counts as a value.
std::optional<QString> textMember(const JsonText::Json &argument, const char *key) {
    const auto it = argument.find(key);
    if (it == argument.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

QWidget *noWindowTypeCard() {
    auto *text = VeskText::primary15(QString::fromLatin1(kNoWindowType));
    auto *card = new VeskCard(text);
    card->setObjectName(QStringLiteral("noWindowTypeCard"));
    return card;
}

// A windowType without a value equals neither text, so a missing type ends at the card, as an
// unknown one does, and not in an error.
QWidget *pageFor(const std::optional<QString> &windowType, const QString &chainName, const QString &logFile) {
    if (windowType == QLatin1String("debug")) return new SidechainDebugWindow(chainName);
    if (windowType == QLatin1String("logs"))
        return new LogPage(logFile, chainName + QStringLiteral(" Logs"), std::nullopt);
    return noWindowTypeCard();
}

} // namespace

// The accent takes effect only when no look state is registered yet; otherwise VeskApp shares the
// existing state and its accent.
QWidget *buildVeskWindowApp(const QString &title, QWidget *page, QColor accentColor) {
    auto *root = new VeskApp(accentColor, [title, page](QWidget *parent) {
        auto *scaffold = new VeskWindowScaffold(title, page, parent);
        return scaffold;
    });
    // SubWindowFacility copies the root's title to the real window, so it is set here as well as
    // in the scaffold.
    root->setWindowTitle(title);
    return root;
}

QCoro::Task<QWidget *> runMultiWindow(std::shared_ptr<SidechainModule> module, QString argument) {
    try {
        const SidechainStartup::Result started = co_await SidechainStartup::init(module, argument);
        const JsonText::Json decoded = JsonText::parse(argument.toStdString(), kArgumentCap);
        if (!decoded.is_object()) throw FormatError("the window argument is no JSON object");

        const auto rpc = locator().get<SidechainRPC>();
        const SidechainPtr chain = rpc->chain();
        const std::optional<QString> windowType = textMember(decoded, "window_type");
        started.logger->i(QStringLiteral("starting ") + chain->registryKey() + QStringLiteral(" in multi window"));
        const std::optional<QString> windowTitle = textMember(decoded, "window_title");
        // Checked before pageFor, so a missing title fails before a page without a parent exists.
        if (!windowTitle) throw FormatError("the window argument has no text window_title");

        QWidget *page = pageFor(windowType, chain->name(), started.logFile);
        co_return buildVeskWindowApp(*windowTitle + QStringLiteral(" | ") + chain->name(), page,
                                     QColor::fromRgba(chain->color()));
    } catch (...) {
        const QString error = LogError(std::current_exception()).text;
        Logger::fromLocator()->e(QStringLiteral("sub-window start failed"), LogError(std::current_exception()));
        // Only this window failed: its screen closes with it, the main window goes on.
        const QString report = StartupErrorScreen::report(error, stackTraceOf(std::current_exception()));
        StartupErrorScreen::printReport(report);
        co_return StartupErrorScreen::build(report);
    }
}

} // namespace SidechainSubWindow
