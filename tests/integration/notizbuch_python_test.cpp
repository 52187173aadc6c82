// The notebook file as Python's json module reads and writes it: an exported notebook is read with
// its keys in order and every date readable by datetime.fromisoformat; a notebook that Python writes
// (indented, non-ASCII escaped) is imported.

#include "core/exchange/notizbuch_datei.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

using namespace korbly;

namespace {

// Runs the helper script under python3 with the given mode and arguments; ok is true only when it
// ends normally with exit code 0 within 30 s, and its standard output is returned for the caller
// to parse as JSON.
QByteArray python(const QStringList& argumente, bool* ok)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList{QStringLiteral(KORBLY_TESTS_DIR "/integration/notizbuch_json_pruefen.py")} + argumente);
    *ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Reports the script's standard error as a non-fatal failure; the caller's ASSERT on ok then
    // stops the test.
    if (!*ok)
        ADD_FAILURE() << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Builds a local time on a day of March 2024, so each test value needs only the day and clock
// fields.
QDateTime zeit(int tag, int h, int m, int s, int ms)
{
    return QDateTime(QDate(2024, 3, tag), QTime(h, m, s, ms));
}

TEST(NotizbuchPython, liestEinExportiertesNotizbuch)
{
    // Without python3 there is nothing to check the file against, so the test is skipped rather
    // than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    Notizbuch b;
    b.id = QStringLiteral("4f1c2a9e-8d3b-4c7a-9e2f-1b6d5a3c7e90");
    b.name = QStringLiteral("Einkauf \"Wochenende\" Äpfel 🍎");
    b.erstelltAm = zeit(1, 10, 0, 0, 0);
    b.geaendertAm = zeit(5, 17, 4, 9, 123);
    // The texts hold a newline, a tab, a backslash, quotes, umlauts and an emoji (and the name
    // does too), so escaping is exercised in both directions.
    b.notizen = {Notiz{QStringLiteral("n1"), QStringLiteral("2 mal 500 g Butter\nMilch\t\\"), zeit(5, 17, 4, 9, 7), true},
                 Notiz{QStringLiteral("n2"), QStringLiteral("drei mal Käse"), zeit(4, 8, 5, 0, 0), false}};
    const QString pfad = test::freshDir(QStringLiteral("py_lesen")) + QStringLiteral("/export.json");
    QString fehler;
    ASSERT_TRUE(schreibeNotizbuchDatei(pfad, b, &fehler)) << fehler.toStdString();

    bool ok = false;
    const QJsonObject r = QJsonDocument::fromJson(python({QStringLiteral("lesen"), pfad}, &ok)).object();
    ASSERT_TRUE(ok);
    // The script reports the keys in file order, so this checks the order the export writes them
    // in, not just their presence.
    EXPECT_EQ(r["schluessel"].toVariant().toStringList(),
              (QStringList{"id", "name", "notizen", "erstelltAm", "geaendertAm"}));
    const QStringList notizSchluessel{"id", "text", "erstelltAm", "istVerteilt"};
    for (const QJsonValue& v : r["notizSchluessel"].toArray())
        EXPECT_EQ(v.toVariant().toStringList(), notizSchluessel);
    // Milliseconds are always three digits: the note's 7 ms must appear as .007 and the whole
    // seconds as .000.
    EXPECT_EQ(r["daten"].toVariant().toStringList(),
              (QStringList{"2024-03-01T10:00:00.000", "2024-03-05T17:04:09.123", "2024-03-05T17:04:09.007",
                           "2024-03-04T08:05:00.000"}));
    EXPECT_EQ(r["name"].toString(), b.name);
    EXPECT_EQ(r["texte"].toVariant().toStringList(), (QStringList{b.notizen[0].text, b.notizen[1].text}));
    EXPECT_EQ(r["verteilt"].toArray(), (QJsonArray{true, false}));
    EXPECT_TRUE(r["kompakt"].toBool());
}

TEST(NotizbuchPython, importiertEinVonPythonGeschriebenesNotizbuch)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    const QString pfad = test::freshDir(QStringLiteral("py_schreiben")) + QStringLiteral("/python.json");
    bool ok = false;
    // Only the exit status matters here; the written file at pfad is the result.
    python({QStringLiteral("schreiben"), pfad}, &ok);
    ASSERT_TRUE(ok);

    QString fehler;
    const auto b = leseNotizbuchDatei(pfad, &fehler);
    ASSERT_TRUE(b) << fehler.toStdString();
    EXPECT_EQ(b->id, "aus-python");
    EXPECT_EQ(b->name, QStringLiteral("Wochenmarkt Äpfel 🍎"));
    ASSERT_EQ(b->notizen.size(), 2);
    EXPECT_EQ(b->notizen[0].text, "2 mal 500 g Butter\n\"Bio\"");
    EXPECT_TRUE(b->notizen[0].istVerteilt);
    // The 123 ms written by Python must survive the import.
    EXPECT_EQ(b->notizen[0].erstelltAm, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123)));
    EXPECT_FALSE(b->notizen[1].istVerteilt);
    EXPECT_EQ(b->notizen[1].erstelltAm, QDateTime(QDate(2024, 5, 7), QTime(18, 0)));
    EXPECT_EQ(b->erstelltAm, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    // Only 5 ms separate this from the note's 18:00, so a time read without milliseconds would
    // fail here.
    EXPECT_EQ(b->geaendertAm, QDateTime(QDate(2024, 5, 7), QTime(18, 0, 0, 5)));
}

} // namespace
