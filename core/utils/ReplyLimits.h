#pragma once

#include <QString>
#include <memory>

class QNetworkReply;

// Aborts a reply that runs past its time limit or whose body (declared or
// received) grows past the cap, so a hung or flooding endpoint can't hold
// whoever awaits it. The returned text says why the reply was cut and stays
// empty otherwise; it is shared because the handlers outlive the caller's frame.
std::shared_ptr<QString> limitReply(QNetworkReply *reply, int timeLimitMs, qint64 maxBodyBytes);
