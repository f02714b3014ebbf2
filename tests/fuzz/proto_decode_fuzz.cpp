// Decodes arbitrary bytes as each request and response of the daemon's services.
// The first byte picks the message type; the rest is the body. Garbage must end
// in ProtoDecodeError, never a crash, and whatever decodes must encode and decode
// again to the same bytes (the closed-enum pass must be stable). Explorer types
// also go through the JSON form.
#include "core/rpcs/transport/ProtoDecode.h"
#include "core/rpcs/transport/ProtoJson.h"

#include "bmm/v1/bmm.pb.h"
#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "explorer/v1/explorer.pb.h"
#include "orchestrator/v1/bitcoin_conf.pb.h"
#include "orchestrator/v1/enforcer_conf.pb.h"
#include "orchestrator/v1/orchestrator.pb.h"
#include "orchestrator/v1/sidechain_conf.pb.h"
#include "ridovuvi/v1/ridovuvi.pb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/logging.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using google::protobuf::Message;

std::vector<const Message *> topLevelMessages() {
    // One default instance per file keeps its descriptors linked in.
    const Message *files[] = {
        &orchestrator::v1::ShutdownRequest::default_instance(),
        &orchestrator::v1::GetBitcoinConfigRequest::default_instance(),
        &orchestrator::v1::GetEnforcerConfigRequest::default_instance(),
        &orchestrator::v1::GetSidechainConfigRequest::default_instance(),
        &walletmanager::v1::GetBalanceRequest::default_instance(),
        &explorer::v1::Block::default_instance(),
        &bmm::v1::Round::default_instance(),
        &ridovuvi::v1::GetBalanceRequest::default_instance(),
    };
    std::set<const google::protobuf::Descriptor *> seen;
    std::vector<const Message *> out;
    auto *factory = google::protobuf::MessageFactory::generated_factory();
    for (const Message *m : files) {
        const auto *file = m->GetDescriptor()->file();
        for (int s = 0; s < file->service_count(); ++s) {
            const auto *service = file->service(s);
            for (int i = 0; i < service->method_count(); ++i) {
                for (const auto *type : {service->method(i)->input_type(), service->method(i)->output_type()}) {
                    if (seen.insert(type).second) out.push_back(factory->GetPrototype(type));
                }
            }
        }
    }
    return out;
}

std::string deterministic(const Message &m) {
    std::string out;
    google::protobuf::io::StringOutputStream stream(&out);
    google::protobuf::io::CodedOutputStream coded(&stream);
    coded.SetSerializationDeterministic(true);
    m.SerializeToCodedStream(&coded);
    coded.Trim();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::vector<const Message *> types = [] {
        // libprotobuf logs every string that is not UTF-8; that is noise here.
        google::protobuf::SetLogHandler([](google::protobuf::LogLevel, const char *, int, const std::string &) {});
        return topLevelMessages();
    }();
    if (size < 1 || types.empty()) return 0;
    const Message *prototype = types[data[0] % types.size()];
    const std::string_view body(reinterpret_cast<const char *>(data + 1), size - 1);

    std::unique_ptr<Message> first(prototype->New());
    try {
        ProtoDecode::into(*first, body);
    } catch (const ProtoDecodeError &) {
        return 0;
    }
    const std::string encoded = deterministic(*first);
    std::unique_ptr<Message> second(prototype->New());
    ProtoDecode::into(*second, encoded); // must not throw: we wrote it
    if (deterministic(*second) != encoded) __builtin_trap();

    if (prototype->GetDescriptor()->file()->package() == "explorer.v1") {
        const std::string json = ProtoJson::toJson(*first);
        std::unique_ptr<Message> fromJson(prototype->New());
        ProtoJson::fromJson(json, *fromJson);
        try {
            ProtoJson::fromJson(body, *fromJson);
        } catch (const ProtoJsonError &) {}
    }
    return 0;
}
