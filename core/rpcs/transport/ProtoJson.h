#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace google::protobuf {
class Message;
}

class ProtoJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The Protocol Buffers JSON form (lowerCamelCase names, 64-bit integers as
// strings, defaults left out). The explorer pages compare two answers by it.
class ProtoJson {
public:
    static std::string toJson(const google::protobuf::Message &message);
    // Replaces the content of `message`. Throws ProtoJsonError.
    static void fromJson(std::string_view json, google::protobuf::Message &message);
};
