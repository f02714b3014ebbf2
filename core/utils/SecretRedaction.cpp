#include "core/utils/SecretRedaction.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {
// Any key containing one of these is secret.
const char *const kSecretWords[] = {"password",   "passphrase",  "passwd",      "mnemonic", "secret",  "privkey",
                                    "privatekey", "private_key", "private-key", "xprv",     "rpcauth", "apikey"};
// Keys whose parts (split at "-", "_", ".") include one of these are secret;
// matched as whole parts so that "seednode" or "passthrough" stay visible.
const char *const kSecretParts[] = {"pass", "pwd", "seed", "token", "cookie", "phrase", "words"};
// Values of these run to the end of the line when written without quotes.
const char *const kPhraseParts[] = {"seed", "mnemonic", "phrase", "passphrase", "words"};

bool containsPart(const QString &lowerKey, const char *const *parts, size_t count) {
    static const QRegularExpression separators(QStringLiteral("[-_.]"));
    const QStringList split = lowerKey.split(separators, Qt::SkipEmptyParts);
    for (size_t i = 0; i < count; ++i) {
        const QLatin1String part(parts[i]);
        for (const QString &s : split)
            if (s == part) return true;
    }
    return false;
}

// The BIP-39 English words, each packed into an integer (5 bits a letter,
// at most 8 letters), sorted for a binary search: no allocation per word.
constexpr int kMinSeedWordLength = 3;
constexpr int kMaxSeedWordLength = 8;
constexpr int kMinPhraseWords = 12;
// Characters allowed between two words of one phrase: enough for quotes and
// a comma with indentation ("abandon",\n  "ability"), not for prose between.
constexpr qsizetype kMaxPhraseGap = 8;
// List numbers ("1. abandon 2. ability") may stand between the words.
constexpr qsizetype kMaxListNumberLength = 2;

quint64 packLetter(quint64 packed, char16_t lowerAscii) { return (packed << 5) | quint64(lowerAscii - u'a' + 1); }

const std::vector<quint64> &seedWords() {
    static const std::vector<quint64> words = [] {
        std::vector<quint64> out;
        QFile file(QStringLiteral(":/bip39/english.txt"));
        if (!file.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QByteArray word = line.trimmed();
            if (word.size() < kMinSeedWordLength || word.size() > kMaxSeedWordLength) continue;
            quint64 packed = 0;
            for (char c : word) packed = packLetter(packed, char16_t(c));
            out.push_back(packed);
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return words;
}

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return isAsciiLetter(u) || isAsciiDigit(u);
    return c.isLetterOrNumber() || c.isMark();
}

QString redactAssignments(const QString &text);

// Every secret key holds one of these (kSecretWords and kSecretParts, folded
// to what they share): a text without any of them assigns no secret.
const char *const kSecretNeedles[] = {"pass",   "pwd",  "mnemonic", "secret", "priv",   "xprv", "rpcauth",
                                      "apikey", "seed", "token",    "cookie", "phrase", "words"};

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c; }

// One pass over the text, so that the common line costs no regular expression.
bool mayNameASecret(QStringView text) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = asciiLower(text[i].unicode());
        for (const char *needle : kSecretNeedles) {
            if (c != char16_t(needle[0])) continue;
            qsizetype k = 1;
            while (needle[k] && i + k < size && asciiLower(text[i + k].unicode()) == char16_t(needle[k])) ++k;
            if (!needle[k]) return true;
        }
    }
    return false;
}

bool isPhraseKey(const QString &key) {
    const QString lower = key.toLower();
    return lower.contains(QLatin1String("mnemonic")) || lower.contains(QLatin1String("passphrase")) ||
           containsPart(lower, kPhraseParts, std::size(kPhraseParts));
}
} // namespace

bool isSecretKey(const QString &key) {
    const QString lower = key.toLower();
    for (const char *word : kSecretWords)
        if (lower.contains(QLatin1String(word))) return true;
    return containsPart(lower, kSecretParts, std::size(kSecretParts));
}

QString redactSeedPhrases(const QString &text) {
    const std::vector<quint64> &words = seedWords();
    const QChar *chars = text.constData();
    const qsizetype size = text.size();
    std::vector<std::pair<qsizetype, qsizetype>> phrases;
    qsizetype runStart = -1, runEnd = -1, previousEnd = -1;
    int runWords = 0;
    auto closeRun = [&] {
        if (runWords >= kMinPhraseWords) phrases.emplace_back(runStart, runEnd);
        runWords = 0;
    };
    for (qsizetype i = 0; i < size;) {
        if (!isWordChar(chars[i])) {
            ++i;
            continue;
        }
        // One token: letters and digits, packed while it can be a list word.
        const qsizetype start = i;
        quint64 packed = 0;
        bool letters = true, digits = true;
        for (; i < size && isWordChar(chars[i]); ++i) {
            const char16_t u = chars[i].unicode();
            digits = digits && isAsciiDigit(u);
            letters = letters && isAsciiLetter(u) && i - start < kMaxSeedWordLength;
            if (letters) packed = packLetter(packed, char16_t(u | 0x20));
        }
        const qsizetype length = i - start;
        if (runWords > 0 && start - previousEnd > kMaxPhraseGap) closeRun();
        previousEnd = i;
        if (letters && length >= kMinSeedWordLength && std::binary_search(words.begin(), words.end(), packed)) {
            if (runWords == 0) runStart = start;
            runEnd = i;
            ++runWords;
        } else if (!(digits && length <= kMaxListNumberLength)) {
            closeRun();
        }
    }
    closeRun();
    if (phrases.empty()) return text;
    QString out;
    out.reserve(size);
    qsizetype copied = 0;
    for (const auto &[from, to] : phrases) {
        out += QStringView(text).mid(copied, from - copied);
        out += QLatin1String(kRedacted);
        copied = to;
    }
    out += QStringView(text).mid(copied);
    return out;
}

int seedWordCount() { return int(seedWords().size()); }

QString redactSecrets(const QString &text) { return redactSeedPhrases(redactAssignments(redactCredentials(text))); }

namespace {
constexpr qsizetype kMinRememberedLength = 8;
// Tokens are rotated by daemon restarts; the few seen in one run are all kept.
constexpr size_t kMaxRemembered = 16;

std::mutex &rememberedMutex() {
    static std::mutex m;
    return m;
}
std::vector<QString> &remembered() {
    static std::vector<QString> values;
    return values;
}
// Held values, each once per hold.
std::vector<QString> &held() {
    static std::vector<QString> values;
    return values;
}

// A value that reads as an ordinary word ("token invalid", "token file"), not
// a credential: letters only and short.
bool isPlainWord(QStringView value) {
    if (value.size() >= 16) return false;
    return std::all_of(value.begin(), value.end(), [](QChar c) { return isAsciiLetter(c.unicode()); });
}

QString hideRememberedValues(const QString &text) {
    std::lock_guard lock(rememberedMutex());
    QString out = text;
    // A daemon may echo a token upper-cased, or a password in another case.
    for (const auto *values : {&remembered(), &held()})
        for (const QString &value : *values)
            if (out.contains(value, Qt::CaseInsensitive))
                out.replace(value, QLatin1String(kRedacted), Qt::CaseInsensitive);
    return out;
}
} // namespace

void rememberSecretValue(const QString &value) {
    const QString trimmed = value.trimmed();
    if (trimmed.size() < kMinRememberedLength) return;
    std::lock_guard lock(rememberedMutex());
    auto &values = remembered();
    if (std::find(values.begin(), values.end(), trimmed) != values.end()) return;
    if (values.size() >= kMaxRemembered) values.erase(values.begin());
    values.push_back(trimmed);
}

void forgetSecretValuesForTest() {
    std::lock_guard lock(rememberedMutex());
    remembered().clear();
}

SecretHold::SecretHold(const QString &value) { reset(value); }

SecretHold::~SecretHold() { reset(); }

SecretHold::SecretHold(SecretHold &&other) noexcept : value_(std::exchange(other.value_, QString())) {}

SecretHold &SecretHold::operator=(SecretHold &&other) noexcept {
    if (this != &other) {
        reset();
        value_ = std::exchange(other.value_, QString());
    }
    return *this;
}

void SecretHold::reset(const QString &value) {
    std::lock_guard lock(rememberedMutex());
    auto &values = held();
    if (!value_.isEmpty()) {
        auto it = std::find(values.begin(), values.end(), value_);
        if (it != values.end()) values.erase(it);
        value_.clear();
    }
    if (value.size() < kMinLength) return;
    value_ = value;
    values.push_back(value);
}

QString hideTypedText(const QString &text, const QString &typed) {
    if (typed.isEmpty() || !text.contains(typed, Qt::CaseInsensitive)) return text;
    const auto joins = [&](qsizetype at) { return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber(); };
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(typed, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(typed, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + typed.size();
        if (at < copied || joins(at - 1) || joins(end)) continue;
        out += QStringView(text).mid(copied, at - copied);
        out += QLatin1String(kRedacted);
        copied = end;
    }
    out += QStringView(text).mid(copied);
    return out;
}

QString redactCredentials(const QString &text) {
    const QString known = hideRememberedValues(text);
    // Most lines carry no credential word at all.
    if (!known.contains(QLatin1String("bearer"), Qt::CaseInsensitive) &&
        !known.contains(QLatin1String("token"), Qt::CaseInsensitive) &&
        !known.contains(QLatin1String("authorization"), Qt::CaseInsensitive))
        return known;
    // The word, the blanks after it, the value up to a blank, quote or separator.
    static const QRegularExpression credential(
        QStringLiteral(R"((?<![\w-])(?:(bearer)|(token)|(authorization)\s*[:=]\s*[A-Za-z][\w-]*)\s+([^\s"',;)\]}]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype copied = 0;
    bool changed = false;
    QRegularExpressionMatchIterator it = credential.globalMatch(known);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QStringView value = QStringView(known).mid(m.capturedStart(4), m.capturedLength(4));
        // Hidden already (a text that passes here twice stays as it is).
        if (QStringView(known).mid(m.capturedStart(4)).startsWith(QLatin1String(kRedacted))) continue;
        if (m.capturedLength(2) > 0 && isPlainWord(value)) continue;
        out += QStringView(known).mid(copied, m.capturedStart(4) - copied);
        out += QLatin1String(kRedacted);
        copied = m.capturedEnd(4);
        changed = true;
    }
    if (!changed) return known;
    out += QStringView(known).mid(copied);
    return out;
}

namespace {
QString redactAssignments(const QString &text) {
    // Most lines assign nothing, or nothing secret.
    if (!text.contains(QLatin1Char('=')) && !text.contains(QLatin1Char(':'))) return text;
    if (!mayNameASecret(text)) return text;
    // Checked once here rather than at every match below (each check reads
    // the whole text, which made long lines quadratic).
    const QRegularExpression::MatchOptions checked = QStringView(text).isValidUtf16()
                                                         ? QRegularExpression::DontCheckSubjectStringMatchOption
                                                         : QRegularExpression::NoMatchOption;
    // key, optionally quoted; "=" or ":"; a quoted or bare value.
    static const QRegularExpression assignment(
        QStringLiteral(R"(["']?([A-Za-z0-9_.-]+)["']?(\s*[=:]\s*)("(?:[^"\\\n]|\\.)*"|'[^'\n]*'|[^\s,;&"'})\]]+))"));
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    bool changed = false;
    while (from < text.size()) {
        const QRegularExpressionMatch m = assignment.match(text, from, QRegularExpression::NormalMatch, checked);
        if (!m.hasMatch()) break;
        const QString key = m.captured(1);
        // Hidden already (a text that passes here twice stays as it is).
        if (QStringView(text).mid(m.capturedStart(3)).startsWith(QLatin1String(kRedacted))) {
            from = m.capturedStart(3) + qsizetype(qstrlen(kRedacted));
            continue;
        }
        if (!isSecretKey(key)) {
            // The value may itself hold an assignment ("user:rpcauth=…").
            from = m.capturedStart(3);
            continue;
        }
        const QString value = m.captured(3);
        const qsizetype valueStart = m.capturedStart(3);
        qsizetype valueEnd = m.capturedEnd(3);
        QString replacement = QString::fromLatin1(kRedacted);
        if (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) {
            replacement = value.front() + replacement + value.front();
        } else if (isPhraseKey(key)) {
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), valueStart);
            valueEnd = lineEnd < 0 ? text.size() : lineEnd;
        }
        out += QStringView(text).mid(copied, valueStart - copied);
        out += replacement;
        copied = valueEnd;
        from = valueEnd;
        changed = true;
    }
    if (!changed) return text;
    out += QStringView(text).mid(copied);
    return out;
}
} // namespace

QStringList redactArguments(const QStringList &args) {
    static const QRegularExpression flag(QStringLiteral("^(-{1,2})([A-Za-z0-9_.-]+)(=.*)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    out.reserve(args.size());
    bool hideNext = false;
    for (const QString &arg : args) {
        if (hideNext) {
            hideNext = false;
            if (!arg.startsWith(QLatin1Char('-'))) {
                out.append(QString::fromLatin1(kRedacted));
                continue;
            }
        }
        const QRegularExpressionMatch m = flag.match(arg);
        if (m.hasMatch() && isSecretKey(m.captured(2))) {
            if (m.capturedLength(3) > 0) {
                out.append(m.captured(1) + m.captured(2) + QLatin1Char('=') + QString::fromLatin1(kRedacted));
            } else {
                out.append(arg);
                hideNext = true;
            }
            continue;
        }
        out.append(redactSecrets(arg));
    }
    return out;
}
