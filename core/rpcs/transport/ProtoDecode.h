#pragma once

#include <QByteArray>
#include <stdexcept>
#include <string_view>

namespace google::protobuf {
class Message;
}

// Bytes that are not a valid encoding of the expected message.
class ProtoDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes daemon messages with the rules the rest of the program relies on:
// unknown fields are kept, and an enum number the schema does not list reads as
// the enum's zero value (left out of a repeated field) while the number itself is
// kept among the unknown fields. libprotobuf keeps proto3 enums open, so decode()
// runs closeEnums() after every parse.
class ProtoDecode {
public:
    // Replaces the content of `message`. Throws ProtoDecodeError.
    static void into(google::protobuf::Message &message, std::string_view bytes);
    static void into(google::protobuf::Message &message, const QByteArray &bytes) {
        into(message, std::string_view(bytes.constData(), size_t(bytes.size())));
    }

    template <class M>
    static M decode(const QByteArray &bytes) {
        M message;
        into(message, bytes);
        return message;
    }

    // Applies the closed-enum rule to a message and every message inside it.
    static void closeEnums(google::protobuf::Message &message);
};
