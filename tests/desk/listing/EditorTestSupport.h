#pragma once

#include "TestHome.h"

#include "listing/TfrmItemEdit.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

// A program folder with the Admin session for the item editors, on one backend.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { open(Backend::Sqlite); }
    void open(Backend backend);

    std::unique_ptr<TfrmItemEdit> editor(bool draft);
    // The editor's control of that name; fails the test when there is none.
    template <class T> T *child(QWidget &window, const QString &name) {
        T *control = window.findChild<T *>(name);
        EXPECT_TRUE(control) << name.toStdString();
        return control;
    }
    // Puts text into a text box or an editable choice box, as the seller types it.
    void type(QWidget &window, const QString &control, const QString &text);
    QString text(QWidget &window, const QString &control);
    // Clicks a button; a click on 保存 returns when the save has ended.
    void click(QWidget &window, const char *button);
    static void waitForSave(QWidget &window);
    // Fills the three fields a save needs.
    void fillRequired(QWidget &window, const QString &title);

    // Inserts a row and answers its LocalNo.
    qint64 insert(const QString &table, const QVariantMap &values);
    void exec(const QString &sql);
    QString value(const QString &sql);
    int count(const QString &table) { return value(QStringLiteral("select count(*) from ") + table).toInt(); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
};

class EditorBackendTest : public EditorTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override { open(GetParam()); }
};
