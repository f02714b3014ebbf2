/*
 * Converts messages to and from JSON with the protobuf library's default options, turning a failed
 * status into ProtoJsonError. With those options, a JSON name the type does not have is an error.
 */
#include "core/rpcs/transport/ProtoJson.h"

#include "core/rpcs/transport/ProtoDecode.h"

#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

std::string ProtoJson::toJson(const google::protobuf::Message &message) {
    std::string out;
    const auto status = google::protobuf::util::MessageToJsonString(message, &out);
    if (!status.ok()) throw ProtoJsonError("cannot write " + message.GetTypeName() + " as JSON: " + status.ToString());
    return out;
}

void ProtoJson::fromJson(std::string_view json, google::protobuf::Message &message) {
    message.Clear();
    const auto status =
        google::protobuf::util::JsonStringToMessage(google::protobuf::StringPiece(json.data(), json.size()), &message);
    if (!status.ok()) {
        // Fields read before the error may already be set, so the caller gets an empty message.
        message.Clear();
        throw ProtoJsonError("cannot read " + message.GetTypeName() + " from JSON: " + status.ToString());
    }
}
