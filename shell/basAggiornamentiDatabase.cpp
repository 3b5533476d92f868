#include "shell/basAggiornamentiDatabase.h"
#include "platform/SqliteDb.h"
#include "shell/ErrorExit.h"
#include "shell/ProgramFolder.h"
#include "shell/basGeneral.h"
#include "shell/basGeneralCustom.h"
#include "shell/basRegistering.h"
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

QString gAggiornamenti[31];
short gNumAggiornamenti = 0;

namespace {
const QString kModule = QStringLiteral("basAggiornamentiDatabase");
}

void aggiungiAggiornamentoDatabase(const QString &sql)
{
    Procedure p(kModule, QStringLiteral("aggiungiAggiornamentoDatabase"), OwnerKind::Modulo);
    p.run([&] {
        if (gNumAggiornamenti + 1 > 30)
            throw PlatformError(ErrNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        ++gNumAggiornamenti;
        gAggiornamenti[gNumAggiornamenti] = sql;
    });
}

void inizializzaAggiornamentiDatabase()
{
    Procedure p(kModule, QStringLiteral("inizializzaAggiornamentiDatabase"), OwnerKind::Modulo);
    p.run([] {
        gNumAggiornamenti = 0;
        gAggiornamenti[0] = QString();
        aggiungiAggiornamentoDatabase(QStringLiteral("create table settings (mnemocode text primary key, value text)"));
        for (const auto &[key, value] : settingDefaults())
            aggiungiAggiornamentoDatabase(QStringLiteral("insert into settings (mnemocode,value) values ('") + key
                                          + QStringLiteral("','") + value + QStringLiteral("')"));
    });
}

void AggiornaDatabase()
{
    Procedure p(kModule, QStringLiteral("AggiornaDatabase"), OwnerKind::Modulo);
    p.run([] {
        if (gNumAggiornamenti != 0)
            return;
        inizializzaAggiornamentiDatabase();
        OpenDb();
        for (int i = 1; i <= gNumAggiornamenti; ++i)
            gDbExecute(gAggiornamenti[i], true);
        CloseDb();
    });
}

namespace {
// Far more than any set of report definitions needs: the shipped file holds some ten kilobytes.
constexpr qint64 kReportFileLimit = 1024 * 1024;

// Why the database took no write, as far as the program can tell, in the user's words.
QString blockText(SqliteDbComponent::WriteBlock block)
{
    using Block = SqliteDbComponent::WriteBlock;
    switch (block) {
    case Block::Locked:
        return QStringLiteral("il database è bloccato da un altro programma che lo sta modificando");
    case Block::ReadOnlyMedium:
        return QStringLiteral("il database si trova su un disco di sola lettura");
    case Block::ReadOnlyFile:
        return QStringLiteral("il file del database è di sola lettura");
    case Block::ReadOnlyFolder:
        return QStringLiteral(
            "nella cartella del database non si possono creare file, e ogni modifica ne richiede uno di appoggio");
    case Block::OpenedReadOnly:
        return QStringLiteral("il database è stato aperto in sola lettura");
    case Block::DiskFull:
        return QStringLiteral("il disco è pieno");
    case Block::Other:
        break;
    }
    return QStringLiteral("il database non accetta modifiche");
}

// The same with the database's own words.
QString whyNotWritable(const PlatformError &e)
{
    return blockText(gSqliteDb->whyRefused(e)) + QStringLiteral(" (") + e.description() + QLatin1Char(')');
}

QString reportFileNotApplied(const QString &reason)
{
    return QStringLiteral("Il file dei report nuovireport.sql non è stato applicato: ") + reason
           + QStringLiteral(".\nLe definizioni dei report restano quelle di prima.");
}

// What the confinement refused, in the user's words; "" when it refused nothing.
QString refusalText(const WriteConfinement::Refusal &r)
{
    using Refused = WriteConfinement::Refused;
    QString what;
    switch (r.what) {
    case Refused::Nothing:
        return QString();
    case Refused::Schema:
        what = QStringLiteral("cambia la struttura del database");
        break;
    case Refused::OtherTable:
        what = QStringLiteral("scrive nella tabella ") + r.name;
        break;
    case Refused::Attach:
        what = QStringLiteral("collega o scollega un altro database");
        break;
    case Refused::Pragma:
        what = QStringLiteral("cambia un'impostazione del database (PRAGMA ") + r.name + QLatin1Char(')');
        break;
    case Refused::Transaction:
        what = QStringLiteral("apre o chiude una transazione (") + r.name + QLatin1Char(')');
        break;
    }
    if (!r.trigger.isEmpty())
        what += QStringLiteral(" attraverso il trigger ") + r.trigger;
    return QStringLiteral(": ") + what
           + QStringLiteral(", mentre il file dei report può scrivere solo nella tabella reportistica");
}

// Text: UTF-8 without NUL or other control characters than the blanks of a line (tab, CR, FF).
bool isTextLine(const QByteArray &line)
{
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && (b < '\t' || b > '\r')) || b == 0x7F)
            return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = utf8.decode(line);
    return !utf8.hasError();
}

// The lines of the report file; nothing, with the reason, for a file that is not one: larger than
// the limit, not a plain file, or not text.
std::optional<QList<QByteArray>> reportFileLines(const QString &path, QString &refusal)
{
    // A pipe or a device would be read without end.
    if (!QFileInfo(path).isFile()) {
        refusal = QStringLiteral("non è un file di testo");
        return std::nullopt;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw PlatformError(ErrNo::PermissionDenied, f.errorString());
    // Read no further than it takes to know the file is too large.
    QByteArray all = f.read(kReportFileLimit + 1);
    if (f.error() != QFileDevice::NoError)
        throw PlatformError(ErrNo::FileIO, f.errorString());
    if (all.size() > kReportFileLimit) {
        refusal = QStringLiteral("è più grande di 1 MB, troppo per un file di definizioni dei report");
        return std::nullopt;
    }
    // An editor may have put a byte-order mark before the first statement.
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    // One statement per line; a line break may be LF or CR LF.
    QList<QByteArray> lines = all.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        if (!isTextLine(lines.at(i))) {
            refusal =
                QStringLiteral("non è un file di testo UTF-8 (la riga %1 contiene caratteri non validi)").arg(i + 1);
            return std::nullopt;
        }
    }
    return lines;
}

// A report line may run this long, and the whole file twice that: a line that would run for ever
// (a recursive query without a limit) must not keep the program, and the other till, waiting. The
// shipped lines each take well under a millisecond.
int g_lineSeconds = 5;
constexpr int kFileLines = 2; // the file's limit, in line limits

QString secondsText(int seconds)
{
    return seconds == 1 ? QStringLiteral("1 secondo") : QStringLiteral("%1 secondi").arg(seconds);
}

// Why a line was stopped.
QString stoppedText() { return QStringLiteral("interrotta perché durava più di ") + secondsText(g_lineSeconds); }

QString refusedBecause(const QString &reason)
{
    return QStringLiteral("rifiutata dal database (") + reason + QLatin1Char(')');
}

// One line behind its own savepoint, able to write the report definitions only and stopped at
// the deadline: "" when it took effect, or adds a definition that is there already; else why not.
QString applyLine(SqliteDbComponent &db, QByteArray line, std::chrono::steady_clock::time_point deadline)
{
    if (line.endsWith('\r'))
        line.chop(1);
    try {
        Transaction step(db);
        {
            WriteConfinement confined(db, QStringLiteral("reportistica"));
            StatementDeadline limit(db, deadline);
            try {
                db.execute(QString::fromUtf8(line));
            } catch (const PlatformError &e) {
                if (limit.passed())
                    return stoppedText();
                if (SqliteDbComponent::rowAlreadyThere(e) && db.inTransaction())
                    return QString();
                return refusedBecause(e.description() + refusalText(confined.lastRefusal()));
            }
        }
        step.commit();
    } catch (const PlatformError &e) {
        return refusedBecause(e.description());
    }
    return QString();
}

// What a run of the file left out: why each line was not applied ("" for those that were), or,
// in `whole`, why none of it was.
struct FileRun {
    QStringList why;
    QString whole;
};

// Runs the lines in file order as one write, each on its own: a refused line is passed over and
// the next runs. When SQLite takes the whole write back with a line (a line stopped while
// writing, a full disk, an INSERT OR ROLLBACK) the file runs again without it, so the lines kept
// are exactly those that took effect, and a start that is killed half-way changes nothing.
FileRun applyReportLines(const QList<QByteArray> &lines)
{
    using Clock = std::chrono::steady_clock;
    SqliteDbComponent &db = *gSqliteDb;
    FileRun run;
    run.why = QStringList(lines.size(), QString());
    const std::chrono::seconds lineLimit(g_lineSeconds);
    const Clock::time_point fileDeadline = Clock::now() + kFileLines * lineLimit;
    for (bool again = true; again;) {
        again = false;
        std::optional<Transaction> write;
        try {
            write.emplace(db);
        } catch (const PlatformError &e) {
            run.whole = whyNotWritable(e);
            return run;
        }
        for (int i = 0; i < lines.size() && !again; ++i) {
            if (!run.why.at(i).isEmpty())
                continue;
            run.why[i] = applyLine(db, lines.at(i), std::min(Clock::now() + lineLimit, fileDeadline));
            if (!db.inTransaction()) {
                if (run.why.at(i).isEmpty())
                    run.why[i] = QStringLiteral("rifiutata dal database");
                again = true;
            }
        }
        if (again)
            continue;
        try {
            write->commit();
        } catch (const PlatformError &e) {
            run.whole =
                QStringLiteral("il database non ha potuto salvare le modifiche (") + e.description() + QLatin1Char(')');
        }
    }
    return run;
}

// The one message of a file that ran with lines left out; "" when every line was applied. Lines
// stopped for their time are named all: each of them delays every start.
QString linesNotApplied(const QStringList &why)
{
    QList<int> refused;
    QStringList stopped;
    for (int i = 0; i < why.size(); ++i) {
        if (why.at(i).isEmpty())
            continue;
        if (!refused.isEmpty() && why.at(i) == stoppedText())
            stopped << QString::number(i + 1);
        refused << i;
    }
    if (refused.isEmpty())
        return QString();
    const int first = refused.first();
    QString text = QStringLiteral("Il file dei report nuovireport.sql: ");
    if (refused.size() == 1)
        text += QStringLiteral("la riga %1 di %2 non è stata applicata, %3.")
                    .arg(first + 1)
                    .arg(why.size())
                    .arg(why.at(first));
    else
        text += QStringLiteral("%1 righe su %2 non sono state applicate; la prima è la riga %3, %4.")
                    .arg(refused.size())
                    .arg(why.size())
                    .arg(first + 1)
                    .arg(why.at(first));
    if (stopped.size() == 1)
        text += QStringLiteral(" La riga %1 è stata interrotta perché durava più di %2.")
                    .arg(stopped.first(), secondsText(g_lineSeconds));
    else if (stopped.size() > 1)
        text += QStringLiteral(" Le righe %1 sono state interrotte perché duravano più di %2.")
                    .arg(stopped.join(QStringLiteral(", ")), secondsText(g_lineSeconds));
    if (refused.size() < why.size())
        text += QStringLiteral("\nLe altre righe sono state applicate.");
    return text;
}
} // namespace

bool databaseTakesWrites()
{
    Procedure p(kModule, QStringLiteral("databaseTakesWrites"), OwnerKind::Modulo);
    bool writable = false;
    p.run([&] {
        OpenDb();
        if (!gSqliteDb || !gSqliteDb->isOpen())
            return;
        try {
            gSqliteDb->tryWrite();
            writable = true;
        } catch (const PlatformError &e) {
            // A lock or a full disk may pass while the program runs: the text says so.
            const QString goesOn =
                SqliteDbComponent::isLock(e)
                    ? QStringLiteral("i dati si possono consultare, e le modifiche saranno possibili quando l'altro "
                                     "programma avrà liberato il database")
                : gSqliteDb->whyRefused(e) == SqliteDbComponent::WriteBlock::DiskFull
                    ? QStringLiteral("i dati si possono consultare, ma le modifiche saranno rifiutate finché il disco "
                                     "resterà pieno")
                    : QStringLiteral("i dati si possono consultare, ma ogni modifica sarà rifiutata");
            MyMsgBox(QStringLiteral("Il database non può essere modificato: ") + whyNotWritable(e)
                         + QStringLiteral(".\nIl programma continua: ") + goesOn + QLatin1Char('.'),
                     48, QStringLiteral("Norvik"));
        }
    });
    return writable;
}

void AggiornaReportistica()
{
    Procedure p(kModule, QStringLiteral("AggiornaReportistica"), OwnerKind::Modulo);
    p.run([] {
        const QString path = programFolderSlash() + QStringLiteral("nuovireport.sql");
        if (!fileExists(path))
            return;
        OpenDb();
        if (!gSqliteDb || !gSqliteDb->isOpen())
            return;
        // Line by line, each able to write the report definitions only and for a bounded time;
        // a file that is no text is not run at all. Whatever was left out is told in one message.
        QString message;
        QString refusal;
        if (const std::optional<QList<QByteArray>> lines = reportFileLines(path, refusal)) {
            const FileRun run = applyReportLines(*lines);
            refusal = run.whole;
            message = linesNotApplied(run.why);
        }
        if (!refusal.isEmpty())
            message = reportFileNotApplied(refusal);
        if (!message.isEmpty())
            MyMsgBox(message, 48, QStringLiteral("Norvik"));
        CloseDb();
    });
}

int setReportLineLimitForTests(int seconds) { return std::exchange(g_lineSeconds, seconds); }
