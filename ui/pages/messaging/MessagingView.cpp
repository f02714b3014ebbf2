/*
 * Builds an encrypt card and a decrypt card with the same code and runs both through one
 * coroutine. A Side holds a card's widgets together with its busy flag, result and error; handle
 * changes that state and render copies it to the widgets. Typing in a key field renders too, which
 * asks the resolver again for both cards. The view can be destroyed while a call is awaited, so
 * the coroutine checks for that before it touches a Side again.
 */
#include "ui/pages/messaging/MessagingView.h"

#include "core/utils/Async.h"
#include "ui/pages/messaging/MessageResultBox.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskFittedForm.h"
#include "ui/widgets/containers/VeskKeepInView.h"
#include "ui/widgets/core/QtPage.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

MessagingView::MessagingView(QString noun, Resolver resolver, Encrypt encrypt, Decrypt decrypt, QWidget *parent)
    : QWidget(parent), noun_(std::move(noun)), resolver_(std::move(resolver)), encrypt_fn_(std::move(encrypt)),
      decrypt_fn_(std::move(decrypt)) {
    setObjectName(QStringLiteral("messagingView"));
    buildSide(encrypt_, QStringLiteral("Encrypt"),
              QStringLiteral("Encrypt a message for a ") + noun_ + QStringLiteral(" or pubkey"),
              QStringLiteral("Plaintext message:"), QStringLiteral("Enter a message to encrypt"), false,
              QStringLiteral("Encrypt"), [this] { return handleEncrypt(); });
    buildSide(decrypt_, QStringLiteral("Decrypt"), QStringLiteral("Decrypt a message using your pubkey"),
              QStringLiteral("Ciphertext message (hex):"), QStringLiteral("Enter a ciphertext message"), true,
              QStringLiteral("Decrypt"), [this] { return handleDecrypt(); });
    encrypt_.card->setObjectName(QStringLiteral("encryptCard"));
    decrypt_.card->setObjectName(QStringLiteral("decryptCard"));

    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(encrypt_.card, 1, Qt::AlignTop);
    row->addWidget(decrypt_.card, 1, Qt::AlignTop);
    col->addLayout(row);
    col->addStretch(1);
    auto *scroll = new VeskScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setContent(content);
    encrypt_.form->watch(scroll, encrypt_.card);
    decrypt_.form->watch(scroll, decrypt_.card);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QtPage(scroll));
    // The first draw comes once both cards exist and puts the empty state on them.
    render();
}

void MessagingView::buildSide(Side &side, const QString &title, const QString &subtitle, const QString &messageLabel,
                              const QString &messageHint, bool hexMessage, const QString &buttonLabel,
                              std::function<QCoro::Task<void>()> action) {
    // The fields scroll inside the card where the page is lower than it, so
    // the button (and a result under it) stays in view at a large text size.
    auto *fields = new QWidget;
    auto *col = new QVBoxLayout(fields);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    VeskTextFieldOptions k;
    k.label = QStringLiteral("Receiver's ") + noun_ + QStringLiteral(" or Encryption Pubkey (Bech32m)");
    k.hintText = QStringLiteral("Enter a ") + noun_ + QStringLiteral(" or a pubkey");
    // The match icon follows the typing.
    k.onChanged = [this](const QString &) { render(); };
    side.key = new VeskTextField(k);
    // Both cards ask for the key under the same label; a screen reader tells them apart.
    side.key->editor()->setAccessibleName(k.label + QStringLiteral(", ") + title);
    col->addWidget(side.key);

    VeskTextFieldOptions m;
    m.label = messageLabel;
    m.hintText = messageHint;
    m.minLines = 1;
    m.maxLines = 6;
    // A pasted ciphertext is machine text, as long as its message: monospace,
    // wrapped anywhere.
    m.monospace = hexMessage;
    side.message = new VeskTextField(m);
    col->addWidget(side.message);
    side.form = new VeskFittedForm;
    side.form->setContent(fields);

    auto *body = new QWidget;
    col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(side.form, 1);

    side.button = new VeskButton(buttonLabel, std::move(action));
    col->addWidget(side.button, 0, Qt::AlignLeft);

    side.resultBox = new MessageResultBox;
    // Hidden until a run leaves a result; renderSide decides its visibility from then on.
    side.resultBox->hide();
    col->addWidget(side.resultBox);

    VeskCardOptions o;
    o.title = title;
    o.subtitle = subtitle;
    side.card = new VeskCard(body, o);
}

QCoro::Task<void> MessagingView::handleEncrypt() {
    // The callable is copied and captured by value, so the lambda handed to handle holds no
    // reference to the view, which may be gone before the awaited call ends.
    const Encrypt encrypt = encrypt_fn_;
    return handle(encrypt_, [encrypt](QString text, QString key) { return encrypt(std::move(text), std::move(key)); });
}

QCoro::Task<void> MessagingView::handleDecrypt() {
    const Decrypt decrypt = decrypt_fn_;
    return handle(decrypt_, [decrypt](QString text, QString key) { return decrypt(std::move(text), std::move(key)); });
}

// Runs one card's action from start to finish. The call is taken by value, so it lives in the
// coroutine's frame across the suspension. Both fields are read before the first await, so edits
// made while the call runs do not affect it.
QCoro::Task<void> MessagingView::handle(Side &side, Call call) {
    QPointer<MessagingView> self(this);
    // The Side is a member of the view, so this pointer is valid only as long as self is; after
    // each await self is tested first.
    Side *s = &side;
    s->busy = true;
    // The old outcome is cleared before the first redraw, so the card does not show it while the
    // new run is busy. A run then ends with either a result or an error.
    s->error.reset();
    s->result.reset();
    render();
    const QString typed = s->key->text();
    // The resolver gets the text as typed; if it knows no match, the trimmed text itself is the
    // key. With no match, " abc " gives "abc", and a field of spaces gives an empty key, which
    // stops the run without a call.
    const QString key = resolver_(typed).value_or(typed.trimmed());
    if (key.isEmpty()) {
        s->error = QStringLiteral("Must enter a valid pubkey");
    } else {
        // A failure is held in a local first, because the exception may arrive after the view is
        // gone and the Side must not be written then.
        std::optional<QString> failure;
        try {
            const QString answer = co_await call(s->message->text().trimmed(), key);
            if (!self) co_return;
            s->result = answer;
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("Unknown error");
        }
        if (!self) co_return;
        if (failure) s->error = failure;
    }
    // Reached with an empty key, a failure or a result alike, so the button does not stay in its
    // loading state.
    s->busy = false;
    render();
    // A result can land below the fold (a large text size): Decrypt would
    // seem to do nothing. It is followed into view as it lays out.
    if (s->result) VeskKeepInView::start(s->resultBox);
    if (!s->error) co_return;
    // The card shows its new line on the next turn of the loop.
    co_await yieldToEventLoop();
    // The view may also have been destroyed during that turn of the loop, hence one more test.
    if (self) s->card->revealError();
}

void MessagingView::render() {
    renderSide(encrypt_);
    renderSide(decrypt_);
}

void MessagingView::renderSide(Side &side) {
    // The card is the last thing buildSide creates, so a null card means that the other widgets
    // may be missing too. This matters for a render that comes while only the first card is built.
    if (!side.card) return; // still being built
    const bool matched = resolver_(side.key->text()).has_value();
    // The icon is replaced only when the match appears or is lost, so typing on without such a
    // change creates no new widget. When the match is lost, the box is given a null suffix.
    if (matched != side.matched) {
        side.matched = matched;
        QWidget *icon = nullptr;
        if (matched) {
            icon = VeskSvg::icon(VeskSvgAsset::iconSuccess);
            icon->setObjectName(QStringLiteral("keyMatch"));
            icon->setAccessibleName(QStringLiteral("Matched"));
        }
        side.key->box()->setSuffix(icon);
    }
    side.button->setLoading(side.busy);
    side.card->setErrorText(side.error);
    side.resultBox->setVisible(side.result.has_value());
    // Without a result the hidden box is emptied, so neither its text nor its copy button keeps
    // the previous answer.
    side.resultBox->setText(side.result.value_or(QString()));
}
