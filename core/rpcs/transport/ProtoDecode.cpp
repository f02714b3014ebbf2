/*
 * Parses protobuf bytes into a message, then rewrites the enum fields whose numbers the schema
 * does not list. After a successful parse, the message's type is checked for enum fields, and
 * close() runs only where one can occur, going down through nested messages by reflection. An
 * unlisted number leaves its field and goes to the unknown fields of the message that held it. The
 * type check is remembered per descriptor for the life of the program.
 */
#include "core/rpcs/transport/ProtoDecode.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

#include <unordered_map>
#include <vector>

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// Whether a message type can hold an enum field anywhere below it. Most daemon
// messages cannot, and they skip the reflection walk. Maps are left out: every
// map of the schema holds text only.
bool mayHoldEnums(const Descriptor *type, std::unordered_map<const Descriptor *, bool> &seen) {
    if (auto it = seen.find(type); it != seen.end()) return it->second;
    seen[type] = false; // cuts recursive types short while they are being looked at
    bool result = false;
    for (int i = 0; i < type->field_count() && !result; ++i) {
        const FieldDescriptor *field = type->field(i);
        if (field->is_map()) continue;
        if (field->type() == FieldDescriptor::TYPE_ENUM) result = true;
        else if (field->type() == FieldDescriptor::TYPE_MESSAGE) result = mayHoldEnums(field->message_type(), seen);
    }
    seen[type] = result;
    return result;
}

// Only the answer for the type asked about outlives the call. Answers for types met on the way may
// rest on the temporary false of a type still being looked at, so `seen` is dropped. The starting
// type's own answer is right, because an enum found anywhere below it passes true up to it.
bool mayHoldEnums(const Descriptor *type) {
    static std::unordered_map<const Descriptor *, bool> cache;
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    std::unordered_map<const Descriptor *, bool> seen;
    const bool result = mayHoldEnums(type, seen);
    cache[type] = result;
    return result;
}

bool listed(const FieldDescriptor *field, int number) {
    return field->enum_type()->FindValueByNumber(number) != nullptr;
}

// Stores the number under the enum's own field number, so serialising the message writes it out
// again.
void keepAsUnknown(const Reflection *reflection, Message &message, const FieldDescriptor *field, int number) {
    // An enum is an int32 varint on the wire: negative numbers are sign-extended.
    reflection->MutableUnknownFields(&message)->AddVarint(field->number(), uint64_t(int64_t(number)));
}

void close(Message &message) {
    const Reflection *reflection = message.GetReflection();
    std::vector<const FieldDescriptor *> fields;
    // ListFields gives just the fields that are set, and the list is a copy, so clearing a field
    // inside the loop does not disturb it.
    reflection->ListFields(message, &fields);
    for (const FieldDescriptor *field : fields) {
        if (field->is_map()) continue;
        if (field->type() == FieldDescriptor::TYPE_ENUM) {
            if (!field->is_repeated()) {
                // The number is read before ClearField, which would lose it.
                const int number = reflection->GetEnumValue(message, field);
                if (listed(field, number)) continue;
                reflection->ClearField(&message, field);
                keepAsUnknown(reflection, message, field, number);
                continue;
            }
            const int count = reflection->FieldSize(message, field);
            int kept = 0;
            for (int i = 0; i < count; ++i) {
                const int number = reflection->GetRepeatedEnumValue(message, field, i);
                if (!listed(field, number)) {
                    keepAsUnknown(reflection, message, field, number);
                    continue;
                }
                // Listed numbers move down over the gaps, keeping their order. With 1, 9, 2 and 9
                // unlisted, 1 stays, 9 goes to the unknown fields, 2 is written to index 1, and
                // kept ends at 2; one RemoveLast then leaves 1, 2.
                if (kept != i) reflection->SetRepeatedEnumValue(&message, field, kept, number);
                ++kept;
            }
            for (int i = kept; i < count; ++i) reflection->RemoveLast(&message, field);
        } else if (field->type() == FieldDescriptor::TYPE_MESSAGE && mayHoldEnums(field->message_type())) {
            if (!field->is_repeated()) {
                close(*reflection->MutableMessage(&message, field));
                continue;
            }
            const int count = reflection->FieldSize(message, field);
            for (int i = 0; i < count; ++i) close(*reflection->MutableRepeatedMessage(&message, field, i));
        }
    }
}

} // namespace

void ProtoDecode::into(Message &message, std::string_view bytes) {
    // The size is checked first because ParseFromArray takes an int. A failed parse can leave some
    // fields filled in, so the message is cleared before the throw.
    if (bytes.size() > size_t(INT32_MAX) || !message.ParseFromArray(bytes.data(), int(bytes.size()))) {
        message.Clear();
        throw ProtoDecodeError("cannot decode " + message.GetTypeName() + ": the bytes are not a valid message");
    }
    closeEnums(message);
}

void ProtoDecode::closeEnums(Message &message) {
    if (mayHoldEnums(message.GetDescriptor())) close(message);
}
