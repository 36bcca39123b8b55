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

    // Keys match without regard to case, as the host form stores them.
    QVariant readProperty(const QString& key, const QVariant& defaultValue) const {
        const auto exact = values_.constFind(key);
        if (exact != values_.constEnd()) return exact.value();
        for (auto it = values_.constBegin(); it != values_.constEnd(); ++it)
            if (it.key().compare(key, Qt::CaseInsensitive) == 0) return it.value();
        return defaultValue;
    }
    void writeProperty(const QString& key, const QVariant& value, const QVariant& defaultValue) {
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
