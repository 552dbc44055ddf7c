// Where an installed program finds its files, and whether the catalogue it
// finds there answers the texts as the code asks for them: Harvella's Tr()
// looks up the context "Harvella", which translations/lupdate.sh must record.

#include "core/installedfiles.h"
#include "core/translate.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The catalogues the build made, beside the build's programs.
QString BuiltCatalogue(const QString& name)
{
    // The build's program folder comes from the environment, and the built catalogues lie in its
    // translations subfolder.
    return qEnvironmentVariable("HARVELLA_BIN_DIR") + QStringLiteral("/translations/") + name;
}

// <prefix>/bin and, when wanted, <prefix>/share/<program>/translations/<catalogue>.
QString MakePrefix(const QString& name, const QString& program, const QString& catalogue)
{
    const QString prefix = testsupport::FreshFolder(name);
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    // An empty program builds a prefix with only bin, as in a build folder. An empty catalogue
    // leaves the translations folder empty.
    if (!program.isEmpty()) {
        const QString folder =
            prefix + QStringLiteral("/share/") + program + QStringLiteral("/translations");
        QDir().mkpath(folder);
        if (!catalogue.isEmpty())
            QFile::copy(BuiltCatalogue(catalogue), folder + u'/' + catalogue);
    }
    return prefix;
}

} // namespace

class TestInstalledFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataFolder_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed: share/harvella beside bin") << true;
        QTest::newRow("build folder: beside the program") << false;
    }

    void dataFolder()
    {
        QFETCH(bool, installed);
        const QString prefix = MakePrefix(QStringLiteral("prefix"),
                                          installed ? QStringLiteral("harvella") : QString(), {});
        const QString bin = prefix + QStringLiteral("/bin");
        // When installed, the expected prefix is in canonical form, so DataFolder resolves it. The
        // build case keeps bin as given, with a slash added.
        const QString expected =
            installed ? QString(QDir(prefix).canonicalPath() + QStringLiteral("/share/harvella/"))
                      : QString(bin + u'/');
        QCOMPARE(installedfiles::DataFolder(QStringLiteral("harvella"), bin), expected);
    }

    // The German catalogue of each program, installed, answers the program's
    // own lookups; another locale leaves the English texts.
    void catalogueAnswersTheCode_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* program, const char* locale,
                            const char* context, const char* text, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(program) << QString::fromUtf8(locale)
                                << QString::fromUtf8(context) << QString::fromUtf8(text)
                                << QString::fromUtf8(expected);
        };
        // The placeholder row checks that %s and %d survive translation. The French row finds no
        // catalogue and keeps the English text. The de_AT row still loads the German catalogue.
        row("Harvella, German", "harvella", "de_DE", "Harvella", "Login", "Anmelden");
        row("Harvella, placeholders kept", "harvella", "de_DE", "Harvella",
            "Downloading From Album %s - Page %d", "Lade aus Album %s herunter – Seite %d");
        row("Harvella, French stays English", "harvella", "fr_FR", "Harvella", "Login", "Login");
        row("Vistelle, German", "vistelle", "de_AT", "TfrmIEEPreview", "Slide Show", "Diaschau");
    }

    void catalogueAnswersTheCode()
    {
        QFETCH(QString, program);
        QFETCH(QString, locale);
        QFETCH(QString, context);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Only the German catalogue is copied, whatever locale the row asks for.
        const QString catalogue = program + QStringLiteral("_de.qm");
        QVERIFY2(QFile::exists(BuiltCatalogue(catalogue)), qPrintable(BuiltCatalogue(catalogue)));
        const QString prefix = MakePrefix(QStringLiteral("prefix"), program, catalogue);
        installedfiles::LoadTranslations(program, program, QLocale(locale),
                                         prefix + QStringLiteral("/bin"));
        const QByteArray source = text.toUtf8();
        // Texts outside the Harvella context are looked up directly in their own context through
        // QCoreApplication::translate.
        const QString translated =
            context == QLatin1String("Harvella")
                ? Tr(source.constData())
                : QCoreApplication::translate(context.toLatin1().constData(), source.constData());
        QCOMPARE(translated, expected);
    }

    void cleanup()
    {
        // Each row starts without the catalogues an earlier row installed.
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

// Needs only a core application; no GUI is created.
QTEST_GUILESS_MAIN(TestInstalledFiles)
#include "tst_installedfiles.moc"
