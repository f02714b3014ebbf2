#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <QString>

class Timer;
class VeskButton;
class VeskTextView;

// The dashboard's quotation strip: one quotation and its author, the next one
// every 300 s, and previous and next buttons that restart the period. The
// quotations come from the packaged quotes.json (an array of objects with
// "quote" and "author"); a missing, malformed or empty file leaves the bar
// empty with both buttons disabled and no timer. A new bar starts again at
// the first quotation. From the keyboard, Left and Right on either arrow step
// back and on as its buttons do.
class QuoteBar : public VeskWidget {
    Q_OBJECT
public:
    static constexpr int kRotationMs = 300'000;
    struct Quote {
        QString quote;
        QString author;
    };

    // The packaged file's resource path.
    static QString packagedFile();
    explicit QuoteBar(QWidget *parent = nullptr, const QString &quotesFile = packagedFile());

    const QList<Quote> &quotes() const { return quotes_; }
    int index() const { return index_; }
    bool isRotating() const;
    VeskButton *previous() const { return prev_; }
    VeskButton *next() const { return next_; }
    VeskTextView *quoteText() const { return quoteText_; }
    VeskTextView *authorText() const { return author_; }

    // Reads the quotations; throws on a missing file, bad JSON or an element
    // that is not an object.
    static QList<Quote> readQuotes(const QString &file);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void themeChanged() override;

private:
    void load(const QString &file);
    void startTimer();
    void advance(int delta);
    void render();

    QList<Quote> quotes_;
    int index_ = 0;
    Timer *timer_ = nullptr;
    VeskButton *prev_;
    VeskButton *next_;
    QWidget *area_;
    VeskTextView *quoteText_;
    VeskTextView *author_;
};
