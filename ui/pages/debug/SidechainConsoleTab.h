#pragma once

#include <QWidget>

class CLIConsoleView;

// "Console": the console of the node's command-line tool.
class SidechainConsoleTab : public QWidget {
    Q_OBJECT
public:
    explicit SidechainConsoleTab(const QString &name, QWidget *parent = nullptr);
    CLIConsoleView *console() const { return console_; }

private:
    CLIConsoleView *console_;
};
