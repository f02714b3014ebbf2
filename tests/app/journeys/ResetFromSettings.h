// The way both reset journeys go from the home page to the daemon's answer.
#pragma once

#include "tests/support/program/StartedProgram.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
#include "ui/pages/settings/SettingsReset.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskCheckbox.h"

#include <gtest/gtest.h>
#include <initializer_list>

// Settings, Reset, `flags` ticked, Reset Selected (below the fold of the
// small window: scrolled to, as a person does), then Delete on the
// confirmation page: the page, or nullptr and a failure naming the step.
inline ResetConfirmationPage *deleteFromSettings(StartedProgram &program,
                                                 std::initializer_list<SettingsReset::Flag> flags) {
    program.click(program.findNamed<QtTab>(QStringLiteral("Settings")));
    program.clickPageTab(QStringLiteral("Reset"));
    auto *section = program.waitForWidget<SettingsReset>(QStringLiteral("settingsReset"));
    if (!section) {
        ADD_FAILURE() << "no Reset section in Settings";
        return nullptr;
    }
    for (SettingsReset::Flag f : flags) program.click(section->checkbox(f));
    QWidget *resetSelected = program.waitForWidget(QStringLiteral("resetSelected"));
    if (!resetSelected) {
        ADD_FAILURE() << "no Reset Selected button";
        return nullptr;
    }
    StartedProgram::scrollIntoView(resetSelected);
    program.click(resetSelected);
    auto *page = program.waitForWidget<ResetConfirmationPage>(QStringLiteral("resetConfirmationPage"));
    if (!page) {
        ADD_FAILURE() << "no confirmation page";
        return nullptr;
    }
    if (!program.waitFor([&] { return page->deleteButton()->isVisible(); })) {
        ADD_FAILURE() << "no Delete button; the page says " << page->messageText()->text().toStdString();
        return nullptr;
    }
    program.click(page->deleteButton());
    return page;
}
