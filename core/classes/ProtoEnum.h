#pragma once

#include <QList>
#include <QString>
#include <google/protobuf/generated_enum_reflection.h>
#include <optional>

// Lookups on generated enums through their descriptors. A number the schema
// does not list (negative, beyond the largest, or a gap) has no value.
namespace ProtoEnum {

template <class E>
std::optional<E> valueOf(int number) {
    const auto *descriptor = google::protobuf::GetEnumDescriptor<E>();
    if (!descriptor->FindValueByNumber(number)) return std::nullopt;
    return static_cast<E>(number);
}

// Every value, in declaration order.
template <class E>
QList<E> values() {
    const auto *descriptor = google::protobuf::GetEnumDescriptor<E>();
    QList<E> out;
    out.reserve(descriptor->value_count());
    for (int i = 0; i < descriptor->value_count(); ++i) out.append(static_cast<E>(descriptor->value(i)->number()));
    return out;
}

// The schema's name of a value ("BINARY_TYPE_BITCOIND"), empty for an unlisted number.
template <class E>
QString name(E value) {
    const auto *v = google::protobuf::GetEnumDescriptor<E>()->FindValueByNumber(int(value));
    return v ? QString::fromStdString(v->name()) : QString();
}

} // namespace ProtoEnum
