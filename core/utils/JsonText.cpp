#include "core/utils/JsonText.h"

#include "core/utils/Errors.h"

#include <algorithm>
#include <functional>
#include <iomanip>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace JsonText {

namespace {

// Below this many members a new key is looked up among the earlier ones
// directly; above it through an index.
constexpr std::size_t kIndexFrom = 16;

// Builds the document from the parser's events. Open arrays and objects wait
// on a stack of at most kMaxDepth frames and become values only when they
// close, so no container is ever resized while it holds deep members (an
// ordered object copies its members when it grows).
class Builder : public nlohmann::json_sax<Json> {
public:
    explicit Builder(Json &root) : root_(root) {}

    bool null() override { return add(Json(nullptr)); }
    bool boolean(bool v) override { return add(Json(v)); }
    bool number_integer(number_integer_t v) override { return add(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return add(Json(v)); }
    bool number_float(number_float_t v, const string_t &) override { return add(Json(v)); }
    bool string(string_t &v) override { return add(Json(std::move(v))); }
    // JSON text has no binary values; the parser never reports one.
    bool binary(binary_t &v) override { return add(Json::binary(v)); }

    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }

    bool key(string_t &k) override {
        frames_.back().key = std::move(k);
        return true;
    }

    bool end_object() override {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        Json value(Json::value_t::object);
        auto &object = value.get_ref<Json::object_t &>();
        object.reserve(frame.members.size());
        for (auto &[k, v] : frame.members) object.emplace_back(std::move(k), std::move(v));
        return add(std::move(value));
    }

    bool end_array() override {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        Json value(Json::value_t::array);
        value.get_ref<Json::array_t &>() = std::move(frame.items);
        return add(std::move(value));
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override {
        throw FormatError(e.what());
    }

private:
    using Members = std::vector<std::pair<std::string, Json>>;

    // Finds an object's members by key once it has many: open addressing
    // over member positions, so no key is copied and nothing is allocated
    // per member.
    class KeyIndex {
    public:
        bool empty() const { return slots_.empty(); }

        // The position of key among members, or nothing.
        std::optional<std::size_t> find(const Members &members, std::string_view key) const {
            const std::size_t at = slotOf(members, key);
            if (slots_[at] == 0) return std::nullopt;
            return slots_[at] - 1;
        }

        // Adds the last member, whose key is not in the index yet.
        void addLast(const Members &members) {
            if ((members.size() + 1) * 2 > slots_.size()) {
                // Half full at most, so probes stay short; rebuilt from the keys.
                slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), 0);
                for (std::size_t i = 0; i < members.size(); ++i) slots_[slotOf(members, members[i].first)] = i + 1;
                return;
            }
            slots_[slotOf(members, members.back().first)] = members.size();
        }

    private:
        // The slot holding key, or the empty slot where it would go.
        std::size_t slotOf(const Members &members, std::string_view key) const {
            const std::size_t mask = slots_.size() - 1;
            std::size_t at = std::hash<std::string_view>()(key) & mask;
            while (slots_[at] != 0 && members[slots_[at] - 1].first != key) at = (at + 1) & mask;
            return at;
        }

        std::vector<std::size_t> slots_; // member position + 1; 0 is empty
    };

    struct Frame {
        bool isObject = false;
        Json::array_t items;
        Members members;
        KeyIndex index;
        std::string key;
    };
    // Frames move, never copy, when the stack grows.
    static_assert(std::is_nothrow_move_constructible_v<Frame>);

    bool open(bool isObject) {
        if (frames_.size() >= std::size_t(kMaxDepth)) {
            throw FormatError("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        frames_.emplace_back().isObject = isObject;
        return true;
    }

    bool add(Json value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Frame &top = frames_.back();
        if (!top.isObject) {
            top.items.push_back(std::move(value));
            return true;
        }
        if (const std::optional<std::size_t> at = find(top)) {
            top.members[*at].second = std::move(value);
            return true;
        }
        top.members.emplace_back(std::move(top.key), std::move(value));
        if (!top.index.empty() || top.members.size() > kIndexFrom) top.index.addLast(top.members);
        return true;
    }

    static std::optional<std::size_t> find(const Frame &frame) {
        if (!frame.index.empty()) return frame.index.find(frame.members, frame.key);
        for (std::size_t i = 0; i < frame.members.size(); ++i)
            if (frame.members[i].first == frame.key) return i;
        return std::nullopt;
    }

    Json &root_;
    std::vector<Frame> frames_;
};

// Collects written text and refuses to grow past its cap.
class CappedText : public std::streambuf {
public:
    struct Full {};

    CappedText(std::string &out, std::size_t maxBytes) : out_(out), maxBytes_(maxBytes) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        xsputn(&ch, 1);
        return c;
    }

    std::streamsize xsputn(const char *s, std::streamsize n) override {
        if (out_.size() + std::size_t(n) > maxBytes_) throw Full{};
        out_.append(s, std::size_t(n));
        return n;
    }

private:
    std::string &out_;
    std::size_t maxBytes_;
};

} // namespace

Json parse(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) throw FormatError("JSON text larger than " + std::to_string(maxBytes) + " bytes");
    Json root;
    Builder builder(root);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return root;
}

std::optional<Json> tryParse(std::string_view text, std::size_t maxBytes) {
    try {
        return parse(text, maxBytes);
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

std::string dumpIndented(const Json &doc, std::size_t maxBytes) {
    std::string out;
    CappedText buffer(out, maxBytes);
    std::ostream stream(&buffer);
    // The stream passes on what the buffer throws instead of only noting it.
    stream.exceptions(std::ios::badbit);
    try {
        stream << std::setw(2) << doc;
    } catch (const CappedText::Full &) {
        throw FormatError("the JSON text would be larger than " + std::to_string(maxBytes) + " bytes");
    }
    return out;
}

} // namespace JsonText
