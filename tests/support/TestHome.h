#pragma once

#include "app/AppContext.h"
#include "app/Prompter.h"
#include "engine/RunLog.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable failures for Qt texts.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

// Which database a test runs against.
enum class Backend { Sqlite, PostgreSql };
const char *backendName(Backend backend);

// A fresh program folder with its own database: the local file, or a new database on the test
// PostgreSQL server that the test script starts (SORVANE_TEST_PG_*).
class TestHome {
public:
    explicit TestHome(Backend backend = Backend::Sqlite);
    ~TestHome();

    // False with a reason when the backend cannot be reached; tests skip, or fail when the test
    // script promised the servers (SORVANE_REQUIRE_SERVERS).
    bool available(QString *why = nullptr) const;
    const ProgramHome &home() const { return m_home; }
    QString path(const QString &name) const { return m_home.file(name); }

    // Writes SorConfig.ini lines; the database lines for the backend are written already.
    void writeConfig(const QString &section, const QString &key, const QString &value) const;
    void writeFile(const QString &name, const QByteArray &content) const;

    // A context on this folder whose database is open and upgraded.
    std::unique_ptr<AppContext> openContext() const;

    static bool serversRequired();

private:
    Backend m_backend;
    QTemporaryDir m_dir;
    ProgramHome m_home;
    QString m_pgDatabase;
    QString m_unavailable;
};

// Remembers what the core said instead of showing it.
class RecordingPrompter : public Prompter {
public:
    void inform(const QString &text) override { messages << text; }
    bool confirm(const QString &text) override {
        questions << text;
        return answer;
    }

    bool askText(const QString &title, const QString &, QString *text) override {
        questions << title;
        if (textAnswers.isEmpty()) {
            return false;
        }
        *text = textAnswers.takeFirst();
        return true;
    }

    QStringList messages;
    QStringList questions;
    QStringList textAnswers;
    bool answer = true;
};

// Remembers the run log's lines.
class RecordingLog : public RunLog {
public:
    void append(const QString &line) override { lines << line; }
    QStringList lines;
};

// Skips (or fails, under the test script) a test whose backend is not there.
#define REQUIRE_BACKEND(home)                                                                                          \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        if (!(home).available(&why_)) {                                                                                \
            if (TestHome::serversRequired()) {                                                                         \
                FAIL() << why_.toStdString();                                                                          \
            }                                                                                                          \
            GTEST_SKIP() << why_.toStdString();                                                                        \
        }                                                                                                              \
    } while (0)

// A parameterised suite once per backend, each named after it.
#define INSTANTIATE_FOR_BACKENDS(suite)                                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(Backend::Sqlite, Backend::PostgreSql),                 \
                             [](const auto &info) { return std::string(backendName(info.param)); })
