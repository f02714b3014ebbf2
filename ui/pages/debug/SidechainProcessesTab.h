#pragma once

#include <QWidget>
#include <memory>

class BinaryProvider;
class StringTableModel;
class VeskTable;

// "Processes": every known executable with its type, port and whether it is
// connected, redrawn whenever the binary provider changes.
class SidechainProcessesTab : public QWidget {
    Q_OBJECT
public:
    explicit SidechainProcessesTab(QWidget *parent = nullptr);

    VeskTable *table() const { return table_; }
    StringTableModel *rows() const { return rows_; }

private:
    void render();

    const std::shared_ptr<BinaryProvider> binaries_;
    StringTableModel *rows_;
    VeskTable *table_;
};
