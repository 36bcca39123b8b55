#pragma once
// Design-time properties a host form keeps for a control: one key per property, and a
// value equal to its default is not stored.

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

class PropertyBag {
public:
    PropertyBag() = default;
    explicit PropertyBag(QVariantMap values) : values_(std::move(values)) {}

    QVariant ReadProperty(const QString& key, const QVariant& defaultValue) const {
        return values_.value(key, defaultValue);
    }
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue) {
        if (value == defaultValue)
            values_.remove(key);
        else
            values_.insert(key, value);
    }
    const QVariantMap& values() const { return values_; }

private:
    QVariantMap values_;
};

} // namespace platform
