#include "core/providers/binaries/PortHolder.h"

#include "core/utils/OpenSockets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// One listening socket line of /proc/net/tcp on 127.0.0.1:port.
QByteArray listener(quint16 port, uint uid, quint64 inode) {
    return QStringLiteral("   0: 0100007F:%1 00000000:0000 0A 00000000:00000000 00:00000000 00000000 %2        0 %3 1 "
                          "0000000000000000 100 0 0 10 0\n")
        .arg(port, 4, 16, QLatin1Char('0'))
        .arg(uid)
        .arg(inode)
        .toUpper()
        .toLatin1();
}

// A TCP table of these listening lines, under its head line.
QByteArray tcpTable(std::initializer_list<QByteArray> listeners) {
    QByteArray table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    for (const QByteArray &line : listeners) table += line;
    return table;
}

// A made-up /proc in a temporary folder, with a TCP table beside it.
class PortHolderTest : public ::testing::Test {
protected:
    void write(const QString &path, const QByteArray &content) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Process pid's open file fd, a link to target ("socket:[inode]" for a socket).
    void openFile(qint64 pid, int fd, const QString &target) {
        ASSERT_TRUE(QDir().mkpath(proc + QStringLiteral("/%1/fd").arg(pid)));
        ASSERT_TRUE(QFile::link(target, proc + QStringLiteral("/%1/fd/%2").arg(pid).arg(fd)));
    }
    // Process pid named name, with target open as its file 3.
    void process(qint64 pid, const QByteArray &name, const QString &target) {
        openFile(pid, 3, target);
        write(proc + QStringLiteral("/%1/comm").arg(pid), name + '\n');
    }

    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("tcp"));
    const QString proc = dir.filePath(QStringLiteral("proc"));
};

// Who holds the port: the program of ours holding the socket, by name and
// pid; of another user only that it is one (its open files cannot be read).
TEST_F(PortHolderTest, NamesOurProcessHoldingTheListenerAndOnlyTheUidOfAnotherUsers) {
    write(table, tcpTable({listener(30472, uint(geteuid()), 777), listener(30473, uint(geteuid()) + 1, 778)}));
    openFile(99, 0, QStringLiteral("/dev/null"));
    process(4242, "python3", QStringLiteral("socket:[777]"));

    const auto ours = PortHolder::find(30472, {table}, proc);
    ASSERT_TRUE(ours);
    EXPECT_FALSE(ours->otherUser);
    EXPECT_EQ(ours->describe(), QStringLiteral("python3 (pid 4242)"));

    const auto theirs = PortHolder::find(30473, {table}, proc);
    ASSERT_TRUE(theirs);
    EXPECT_TRUE(theirs->otherUser);
    EXPECT_EQ(theirs->describe(), QStringLiteral("a process of another user (uid %1)").arg(geteuid() + 1));

    EXPECT_FALSE(PortHolder::find(30474, {table}, proc)) << "nobody listens there";

    // The socket passed to another process (its holder ended, a child kept it): found there, not where it was.
    ASSERT_TRUE(QFile::remove(proc + QStringLiteral("/4242/fd/3")));
    openFile(5151, 4, QStringLiteral("socket:[777]"));
    const auto moved = PortHolder::find(30472, {table}, proc);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->pid, 5151);
}

// The process a pid file names is only where the search starts: the holder
// named is whoever holds the socket, a stranger when the pid file's process
// (ended, or its pid given to another program) does not.
TEST_F(PortHolderTest, NamesWhoeverHoldsTheListenerWhateverProcessIsLookedAtFirst) {
    write(table, tcpTable({listener(30472, uint(geteuid()), 777)}));
    process(4242, "craveld", QStringLiteral("socket:[555]"));
    process(5151, "python3", QStringLiteral("socket:[777]"));
    process(6060, "craveld", QStringLiteral("/dev/null"));

    // Each on a thread of its own, which has no holder found before to look at.
    for (const qint64 likely : {4242, 6060, 7777, 0, 5151}) {
        SCOPED_TRACE(likely);
        std::optional<PortHolder> found;
        std::thread([&] { found = PortHolder::find(30472, {table}, proc, likely); }).join();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->describe(), QStringLiteral("python3 (pid 5151)"));
    }
}

// Whether one process holds the port, asked of that process alone (its view
// of the TCP tables, its open files and those of the processes it started):
// the adoption's poll reads nothing of any other process on the machine.
TEST_F(PortHolderTest, TellsWhetherOneProcessOrOneItStartedHoldsTheListener) {
    write(proc + QStringLiteral("/4242/net/tcp"),
          tcpTable({listener(30472, uint(geteuid()), 777), listener(30475, uint(geteuid()), 888),
                    listener(30476, uint(geteuid()), 999)}));
    openFile(4242, 3, QStringLiteral("socket:[777]"));
    // 888 is another program's; 999 is held by the child 4242 started.
    openFile(5000, 3, QStringLiteral("socket:[888]"));
    write(proc + QStringLiteral("/4242/task/4242/children"), "4300 ");
    openFile(4300, 5, QStringLiteral("socket:[999]"));

    struct Case {
        quint16 port;
        qint64 pid;
        bool holds;
    };
    for (const Case c : {Case{30472, 4242, true}, Case{30475, 4242, false}, Case{30476, 4242, true},
                         Case{30474, 4242, false}, Case{30472, 4300, false}, Case{30472, 0, false}}) {
        SCOPED_TRACE(QStringLiteral("port %1, pid %2").arg(c.port).arg(c.pid).toStdString());
        EXPECT_EQ(PortHolder::holds(c.port, c.pid, proc), c.holds);
    }
}

// The adoption's poll asks about the same daemon every few seconds: once it
// has seen which of the daemon's files is the listener, it reads that one link
// and lists the daemon's files again only when the socket is no longer there.
TEST_F(PortHolderTest, AskedAgainReadsTheLinkFoundBeforeInsteadOfEveryOpenFile) {
    write(proc + QStringLiteral("/4242/net/tcp"), tcpTable({listener(30472, uint(geteuid()), 777)}));
    openFile(4242, 0, QStringLiteral("/dev/null"));
    openFile(4242, 3, QStringLiteral("socket:[555]"));
    openFile(4242, 9, QStringLiteral("socket:[777]"));

    EXPECT_TRUE(PortHolder::holds(30472, 4242, proc));
    quint64 listed = openFileFolderListings();
    EXPECT_TRUE(PortHolder::holds(30472, 4242, proc));
    EXPECT_EQ(openFileFolderListings(), listed) << "asked again, the daemon's files were listed again";

    // The listener now is another of its files: looked for, and then found there alone.
    ASSERT_TRUE(QFile::remove(proc + QStringLiteral("/4242/fd/9")));
    openFile(4242, 12, QStringLiteral("socket:[777]"));
    EXPECT_TRUE(PortHolder::holds(30472, 4242, proc));
    EXPECT_GT(openFileFolderListings(), listed);
    listed = openFileFolderListings();
    EXPECT_TRUE(PortHolder::holds(30472, 4242, proc));
    EXPECT_EQ(openFileFolderListings(), listed);

    // Closed: it no longer holds the port.
    ASSERT_TRUE(QFile::remove(proc + QStringLiteral("/4242/fd/12")));
    EXPECT_FALSE(PortHolder::holds(30472, 4242, proc));
}

// The machine's own sockets, as the adoption's poll and the start meet them:
// a real loopback listener of this process, on each address family, is ours
// while it listens and nobody's once closed.
TEST_F(PortHolderTest, FindsThisProcessOnARealListenerUntilItCloses) {
    for (const QHostAddress &address : {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::Any),
                                        QHostAddress(QHostAddress::AnyIPv6)}) {
        SCOPED_TRACE(address.toString().toStdString());
        QTcpServer server;
        if (!server.listen(address, 0)) {
            ASSERT_NE(address, QHostAddress(QHostAddress::LocalHost)) << "no IPv4 loopback listener";
            continue; // a machine without IPv6
        }
        const quint16 port = server.serverPort();
        EXPECT_TRUE(PortHolder::holds(port, getpid()));
        const auto holder = PortHolder::find(port);
        ASSERT_TRUE(holder);
        EXPECT_FALSE(holder->otherUser);
        EXPECT_EQ(holder->pid, getpid());
        server.close();
        EXPECT_FALSE(PortHolder::holds(port, getpid()));
        EXPECT_FALSE(PortHolder::find(port));
    }
}

} // namespace
