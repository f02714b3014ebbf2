#include "ui/pages/wallet/WalletBackupRestoreOptions.h"

#include "ui/widgets/core/VeskText.h"

#include <QVBoxLayout>

WalletBackupRestoreOptions::WalletBackupRestoreOptions(Restart restart, QList<BinaryPtr> binariesToStop,
                                                       QWidget *parent)
    : QWidget(parent), restart_(std::move(restart)), binariesToStop_(std::move(binariesToStop)) {
    setObjectName(QStringLiteral("WalletBackupRestoreOptions"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QStringList names;
    for (const BinaryPtr &binary : binariesToStop_) names << binary->name();
    column->addWidget(VeskText::secondary13(QStringLiteral("WalletBackupRestoreOptions (stops ") +
                                            names.join(QStringLiteral(", ")) + QLatin1Char(')')));
}
