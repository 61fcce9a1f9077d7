#pragma once

#include "login/SettingsStore.h"

#include <optional>

// The platform's store under SettingsStore: one per application key.
class SettingsStore::Backend
{
public:
    virtual ~Backend() = default;

    // The value, or nothing when the key is absent or holds no text.
    virtual std::optional<QString> read(const QString &section, const QString &key) const = 0;
    virtual void save(const QString &section, const QString &key, const QString &value) = 0;
    // Whether what was saved since the last flush reached the store.
    virtual bool flush() = 0;
    virtual QString location() const = 0;

    static std::unique_ptr<Backend> make(const QString &applicationKey);
};
