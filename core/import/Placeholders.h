#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>

// Message template bodies filled from one order row: each placeholder, a column name in double
// square brackets, is replaced wherever it occurs (case-sensitively) by the order's column read as
// text; [[date]] by the date given. The subject of a template is never filled. Every user of
// templates (messages to buyers, the shipping notice, the service's messages) fills them here.
QString FillPlaceholders(const QString &body, const QSqlRecord &order, const QString &date);

// The placeholders in the order they are filled, with what each stands for, as the seller sees it.
struct Placeholder {
    QString text; // "[[userid]]"
    QString meaning;
};
const QList<Placeholder> &PlaceholderVocabulary();
