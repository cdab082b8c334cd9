// Test helpers for string tables: a fixture with the embedded German tables installed, and a
// translator of the test's own for lookups the shipped tables do not have (chains of keys).
#pragma once

#include "QuorvelResources.h"
#include "platform/StringTables.h"

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <utility>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace quorvel::test {

// The German tables compiled into the binary, installed for the duration of each test.
class GermanTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        initQuorvelResources();
        ASSERT_EQ(installStringTables({ QStringLiteral("de") }), QStringLiteral("de"));
    }
    void TearDown() override { installStringTables({ QStringLiteral("en") }); }
};

// Entries by (table, key), searched before every other installed table while it lives.
class MapTranslator : public QTranslator {
public:
    using Entries = std::map<std::pair<QString, QString>, QString>;

    explicit MapTranslator(Entries entries)
        : m_entries(std::move(entries))
    {
        QCoreApplication::installTranslator(this);
    }

    QString translate(
        const char* context, const char* sourceText, const char* /*disambiguation*/, int /*n*/) const override
    {
        const auto found = m_entries.find({ QString::fromUtf8(context), QString::fromUtf8(sourceText) });
        return found == m_entries.end() ? QString() : found->second;
    }
    bool isEmpty() const override { return m_entries.empty(); }

private:
    Entries m_entries;
};

inline const QString kLocalizable = QStringLiteral("Localizable");
inline const QString kMainMenu = QStringLiteral("MainMenu");

} // namespace quorvel::test
