// One keystroke in the Bitcoin Core editor's text panel with a long
// bitcoin.conf: the typed text is parsed, compared with the saved one and
// diffed, and the page redraws its panels (the posted render, layout and
// paint delivered). One frame at 60 Hz is 16.7 ms. Large rewrites wait for a
// pause before their diff; a keystroke that edits one line never does.
#include "bench/WidgetBenchMain.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/configeditors/BitcoinConfEditorPage.h"
#include "ui/pages/configeditors/WorkingTextPanel.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <benchmark/benchmark.h>

namespace {

QString confText(int lines) {
    QString text = QStringLiteral("server=1\nrpcuser=user\n");
    const char *sections[] = {"[main]", "[test]", "[signet]", "[regtest]"};
    for (int i = 0; i < lines; ++i) {
        if (i % (lines / 4 + 1) == 0) text += QLatin1String(sections[(i * 4) / (lines + 1)]) + QLatin1Char('\n');
        text += QStringLiteral("option%1=value %1\n").arg(i);
    }
    return text;
}

void BM_KeystrokeInTextPanel(benchmark::State &state) {
    locator().reset();
    auto provider = std::make_shared<BitcoinConfProvider>();
    BitcoinConfProvider::Snapshot frame;
    frame.mutable_config()->set_network("signet");
    frame.mutable_config()->set_config_content(confText(int(state.range(0))).toStdString());
    provider->applyWatchFrame(frame);
    BitcoinConfProvider::registerInLocator(provider);
    {
        QWidget window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(1400, 800);
        auto *page = new BitcoinConfEditorPage({}, &window);
        page->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
        page->model().setSecretsShown(true);
        QCoreApplication::processEvents();
        QPlainTextEdit *editor = page->textPanel()->editor();
        editor->setFocus();
        QTextCursor at(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2));
        at.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(at);
        bool typed = false;
        for (auto _ : state) {
            // Type a character, then take it back on the next keystroke.
            if (typed) editor->textCursor().deletePreviousChar();
            else editor->insertPlainText(QStringLiteral("7"));
            typed = !typed;
            QCoreApplication::processEvents();
        }
        state.counters["diffPending"] = page->model().diffPending();
    }
    provider->dispose();
    locator().reset();
}
BENCHMARK(BM_KeystrokeInTextPanel)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    Environment::overrideInTest(true);
    return runWidgetBenchmarks(argc, argv);
}
