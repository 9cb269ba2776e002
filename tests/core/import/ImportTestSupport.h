#pragma once

#include "TestHome.h"

#include "engine/RunLog.h"
#include "import/ResponseImporter.h"

#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Paths = QList<QPair<QString, QString>>;
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

inline std::string str(const QString &text) {
    return text.toStdString();
}

// An element built from paths below it: {"Item/ItemID", "1"} makes <Item><ItemID>1</ItemID></Item>.
// Paths that share a start share its elements; a value starting with "<" is taken as markup, and
// markup with an empty path goes right below the element.
QString xmlElement(const QString &name, const Paths &paths);
// An acknowledged answer of the call carrying the given markup below its root.
QDomDocument answer(const QString &callName, const QString &body, const QString &ack = QStringLiteral("Success"));
QDomDocument parse(const QByteArray &xml);
// A file of tests/fixtures/import.
QByteArray fixture(const QString &name);
QString fixturePath(const QString &name);

// A program folder on one backend with the account "shop1" and an importer for it.
class ImportTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;

    void exec(const QString &sql);
    // Every row of the query, each value as text (NULL as "<null>"), in a form tests print well.
    Rows rows(const QString &sql);
    std::string value(const QString &sql);
    int count(const QString &sql) { return std::stoi("0" + value(sql)); }

    bool import(const QString &callName, const QString &body);

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingLog m_log;
    std::unique_ptr<ResponseImporter> m_importer;
};
