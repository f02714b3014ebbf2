#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class VeskFittedForm;
class MessageResultBox;
class VeskButton;
class VeskCard;
class VeskTextField;

// Encrypting a short message to a recipient's encryption key and decrypting
// one sent to us. Knows nothing of the product: it gets the product's word for
// its named things, a resolver from a typed name (or hash) to a key, and the
// two node calls. Inputs and results live only as long as the view.
class MessagingView : public QWidget {
    Q_OBJECT
public:
    using Resolver = std::function<std::optional<QString>(const QString &text)>;
    using Encrypt = std::function<QCoro::Task<QString>(QString msg, QString encryptionPubkey)>;
    using Decrypt = std::function<QCoro::Task<QString>(QString ciphertext, QString encryptionPubkey)>;

    // One card's controls and state.
    struct Side {
        VeskCard *card = nullptr;
        VeskTextField *key = nullptr;
        VeskTextField *message = nullptr;
        VeskFittedForm *form = nullptr; // the two fields, scrolling where the page is low
        VeskButton *button = nullptr;
        MessageResultBox *resultBox = nullptr;
        std::optional<QString> result;
        std::optional<QString> error;
        bool busy = false;
        bool matched = false;
    };

    MessagingView(QString noun, Resolver resolver, Encrypt encrypt, Decrypt decrypt, QWidget *parent = nullptr);

    QCoro::Task<void> handleEncrypt();
    QCoro::Task<void> handleDecrypt();

    // Draws again, asking the resolver anew (its names may have changed).
    void refresh() { render(); }

    const Side &encryptSide() const { return encrypt_; }
    const Side &decryptSide() const { return decrypt_; }

private:
    using Call = std::function<QCoro::Task<QString>(QString text, QString key)>;
    void buildSide(Side &side, const QString &title, const QString &subtitle, const QString &messageLabel,
                   const QString &messageHint, bool hexMessage, const QString &buttonLabel,
                   std::function<QCoro::Task<void>()> action);
    QCoro::Task<void> handle(Side &side, Call call);
    void render();
    void renderSide(Side &side);

    const QString noun_;
    const Resolver resolver_;
    const Encrypt encrypt_fn_;
    const Decrypt decrypt_fn_;
    Side encrypt_;
    Side decrypt_;
};
