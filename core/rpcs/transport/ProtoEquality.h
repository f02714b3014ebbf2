#pragma once

namespace google::protobuf {
class Message;
}

// Field-by-field equality of two daemon messages: same type, equal values (lists
// item by item, nested messages by the same rule, a message field set on one side
// only counts as a difference) and equal unknown fields. Providers use it to skip a
// frame equal to the last one applied. A deep copy is the generated copy constructor.
class ProtoEquality {
public:
    static bool equal(const google::protobuf::Message &a, const google::protobuf::Message &b);
};
