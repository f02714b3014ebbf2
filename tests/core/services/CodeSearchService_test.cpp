/*
 * Builds a small source tree in a temporary folder, loads it and compares what a search returns
 * with whole expected results. The load is awaited before the searches that should match, because
 * the service answers from what loadFiles() gathered and finds nothing before it.
 */
#include "core/services/CodeSearchService.h"

#include "tests/support/QtPrinters.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

void write(const QString &path, const QByteArray &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(CodeSearchService, FindsTheFirstQuotedMatchPerFileInPathOrder) {
    QTemporaryDir dir;
    const QString root = dir.path();
    write(root + "/pages/SendPage.cpp", "// Send money: a comment outside quotes\n"
                                        "auto sendButton = makeButton();\n"
                                        "    label->setText('Send');  \n"
                                        "title = \"Send coins\";\n");
    write(root + "/pages/Receive.page.cpp", "setTitle(\"Receive\");\nx = \"USE\";\n");
    write(root + "/pages/Outside.cpp", "int sendCount = 0; // send\n");
    write(root + "/notes.txt", "\"send\"\n");
    write(root + "/a/Double.cpp", "tip = \"Press 'enter' to SEND\";\n");

    CodeSearchService service(root);
    EXPECT_TRUE(service.search("se").isEmpty()); // nothing loaded yet
    QCoro::waitFor(service.loadFiles());
    // The four .cpp files count; notes.txt does not, though its text is quoted.
    EXPECT_EQ(service.paths().size(), 4);

    EXPECT_EQ(service.search("se"), (QList<CodeSearchResult>{
                                        {root + "/a/Double.cpp", "Double", "tip = \"Press 'enter' to SEND\";", 1},
                                        {root + "/pages/Receive.page.cpp", "Receive.page", "x = \"USE\";", 2},
                                        {root + "/pages/SendPage.cpp", "SendPage", "label->setText('Send');", 3},
                                    }));
    // One character is too short a query, even though 'Send' holds an "s".
    EXPECT_TRUE(service.search("s").isEmpty());
    // "Count" stands only in the unquoted name sendCount.
    EXPECT_TRUE(service.search("count").isEmpty());
}

TEST(CodeSearchService, AMissingRootLoadsNothing) {
    CodeSearchService service("/nonexistent/sources");
    QCoro::waitFor(service.loadFiles());
    EXPECT_TRUE(service.paths().isEmpty());
    EXPECT_TRUE(service.search("send").isEmpty());
}

} // namespace
