// A seller's product workbook (20,000 rows, numbers and Chinese) into the catalogue: reading the
// .xlsx alone and the whole import (read, check, replace by number, one transaction), each against
// the floor of the same rows inserted with bound values in one transaction on the same database.
#include "RatioReporter.h"

#include "app/AppContext.h"
#include "products/ProductImport.h"
#include "sheets/SheetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

constexpr int Rows = 20000;

QString g_workbook;

// The same cells the workbook holds, for the floor.
QStringList rowValues(int row) {
    return {QStringLiteral("P-%1").arg(row, 6, 10, QLatin1Char('0')),
            QStringLiteral("丝巾 Silk Scarf model %1").arg(row),
            QStringLiteral("90 x 90 cm, hand rolled edges"),
            QStringLiteral("%1.90").arg(5 + row % 50),
            QString::number(10 + row % 90),
            QStringLiteral("0.2"),
            QStringLiteral("围巾")};
}

// openpyxl writes it the way spreadsheet programs do: numbers as numbers, text as shared strings.
void writeWorkbook(const QString &path) {
    const QString script = QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet()
ws.append(["PRODUCTID", "PRODUCTNAME", "DESCRIPTION", "PRICE", "TOTALINQTY", "WEIGHT", "PRODTYPE"])
for r in range(%1):
    ws.append(["P-%06d" % r, "丝巾 Silk Scarf model %d" % r, "90 x 90 cm, hand rolled edges",
               float("%d.90" % (5 + r % 50)), 10 + r % 90, 0.2, "围巾"])
wb.save(sys.argv[1])
)")
                               .arg(Rows);
    // Debian's interpreter, the one python3-openpyxl belongs to, before any other on the path.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    QProcess python;
    python.start(interpreter, {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qFatal("cannot write the workbook: %s", python.readAllStandardError().constData());
    }
}

std::unique_ptr<AppContext> freshDatabase(QTemporaryDir &dir) {
    auto ctx = std::make_unique<AppContext>(ProgramHome(dir.path()));
    StartDatabase(*ctx, nullptr);
    return ctx;
}

void BM_RawProductInsert(benchmark::State &state) {
    QList<QStringList> rows;
    for (int r = 0; r < Rows; ++r) {
        rows << rowValues(r);
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto ctx = freshDatabase(dir);
        auto q = std::make_unique<QSqlQuery>(ctx->dm().database());
        q->prepare(QStringLiteral("insert into sor_tab_Products(productid,productname,description,price,TotalInQty,"
                                  "weight,prodtype) values(?,?,?,?,?,?,?)"));
        state.ResumeTiming();

        ctx->dm().database().transaction();
        for (const QStringList &row : std::as_const(rows)) {
            for (int c = 0; c < row.size(); ++c) {
                q->bindValue(c, row[c]);
            }
            q->exec();
        }
        ctx->dm().database().commit();

        state.PauseTiming();
        q.reset();
        ctx.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_SheetRead(benchmark::State &state) {
    for (auto _ : state) {
        Sheet sheet;
        QString error;
        if (!SheetReader::readFirstSheet(g_workbook, &sheet, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(sheet.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_ProductImport(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto ctx = freshDatabase(dir);
        state.ResumeTiming();

        const SheetImport::Result result = ProductImport(ctx->dm().database()).products(g_workbook);
        if (result.stored != Rows) {
            state.SkipWithError("the import did not store every row");
            return;
        }

        state.PauseTiming();
        ctx.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

BENCHMARK(BM_RawProductInsert)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SheetRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ProductImport)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_workbook = QDir(dir.path()).filePath(QStringLiteral("products.xlsx"));
    writeWorkbook(g_workbook);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_SheetRead", "BM_RawProductInsert"}, {"BM_ProductImport", "BM_RawProductInsert"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
