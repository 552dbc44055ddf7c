/*
 * Builds the about box top to bottom in one vertical layout: the program picture, a bold title, a
 * credit line with the maker's name, a web site link, a comments line, a support mail link and a
 * default Thanks button that accepts. The two links are rich-text labels that do not open links
 * themselves; each activation is handed to the shell. The dialog is fixed at the size its layout
 * asks for once every widget is in.
 */
#include "ui/tfrmmsnabout.h"

#include "core/ishell.h"
#include "core/programversion.h"
#include "core/translate.h"
#include "core/tserviceconfig.h"
#include "ui/namedcontrol.h"
#include "ui/ticons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows text as one escaped anchor to target. Each activation calls shell.Open with the link, and
// shell is captured by reference, so the shell must outlive the label.
QLabel* LinkLabel(QWidget* parent, const char* name, const QString& target, const QString& text,
                  IShell& shell)
{
    auto* label = Named(new QLabel(parent), QString::fromLatin1(name), text);
    label->setTextFormat(Qt::RichText);
    label->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(label, &QLabel::linkActivated, parent,
                     [&shell](const QString& link) { shell.Open(link); });
    return label;
}

} // namespace

TfrmMSNAbout::TfrmMSNAbout(QWidget* owner, IShell& shell, const TServiceConfig& service)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TfrmMSNAbout"));
    // The caption names the version the build was made with.
    const QString caption = FormatText(Tr("Harvella %s"), {ProgramVersion()});
    setWindowTitle(FormatText(Tr("About - Harvella %s"), {ProgramVersion()}));
    auto* layout = new QVBoxLayout(this);
    auto* picture = Named(new QLabel(this), QStringLiteral("ImgProgram"), caption);
    picture->setPixmap(HarvellaIcon(icProgram).pixmap(48, 48));
    picture->setAlignment(Qt::AlignHCenter);
    layout->addWidget(picture);
    auto* title = Named(new QLabel(caption, this), QStringLiteral("lbTitle"), caption);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    const QString credit = Tr("Program designed and developed by") + QLatin1Char(' ') + MakerName();
    auto* creditLabel = Named(new QLabel(credit, this), QStringLiteral("lbCredit"), credit);
    creditLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(creditLabel);
    layout->addWidget(LinkLabel(this, "lbWebSite", service.strWebSite, service.strWebSite, shell),
                      0, Qt::AlignHCenter);
    auto* comments = Named(new QLabel(Tr("Send Comments and Suggestions to"), this),
                           QStringLiteral("lbComments"), Tr("Send Comments and Suggestions to"));
    comments->setAlignment(Qt::AlignHCenter);
    layout->addWidget(comments);
    // The mailto: scheme is added to the stored address only in the link target; the label shows
    // the bare address.
    layout->addWidget(LinkLabel(this, "lbSupportMail",
                                QStringLiteral("mailto:") + service.strSupportMail,
                                service.strSupportMail, shell),
                      0, Qt::AlignHCenter);
    auto* thanks =
        Named(new QPushButton(Tr("Thanks"), this), QStringLiteral("btThanks"), Tr("Thanks"));
    thanks->setDefault(true);
    connect(thanks, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(thanks, 0, Qt::AlignHCenter);
    // Taken last so the hint covers every widget added above; after this the box cannot be
    // resized.
    setFixedSize(sizeHint());
}

QString TfrmMSNAbout::MakerName()
{
    return QStringLiteral("Corvane");
}
