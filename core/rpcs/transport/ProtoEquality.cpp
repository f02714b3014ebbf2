/*
 * Compares two messages through reflection, after checking that they share one descriptor, which
 * MessageDifferencer expects of its arguments.
 */
#include "core/rpcs/transport/ProtoEquality.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>

bool ProtoEquality::equal(const google::protobuf::Message &a, const google::protobuf::Message &b) {
    if (a.GetDescriptor() != b.GetDescriptor()) return false;
    return google::protobuf::util::MessageDifferencer::Equals(a, b);
}
