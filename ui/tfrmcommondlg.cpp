/*
 * One modal dialog serves as message box, choice box, input box and login box. A stacked widget
 * holds three pages, and each Prepare method picks a page, sets which buttons show and fixes the
 * size. The free functions at the end build a dialog, call one Prepare method, run it and read the
 * answer. Choice buttons close it with kFirstChoice plus their index, which Choice turns back into
 * an index. Only the login page writes the use-cache choice to the profile store, in done.
 */
#include "ui/tfrmcommondlg.h"

#include "core/translate.h"
#include "session/tprofilestore.h"
#include "ui/namedcontrol.h"
#include "ui/tfrmmsnprofiles.h"
#include "ui/ticons.h"
#include "ui/titlewidth.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The side in pixels of each page's picture.
constexpr int kPictureSize = 48;
// The dialog's result for the first choice of a choice box; Accepted and
// Rejected stay below it.
constexpr int kFirstChoice = 2;

// A picture label whose icon is drawn at kPictureSize square and kept at the top of its cell.
QLabel* Picture(QWidget* parent, TIcon icon, const char* name, const QString& accessible)
{
    auto* label = Named(new QLabel(parent), QString::fromLatin1(name), accessible);
    label->setPixmap(HarvellaIcon(icon).pixmap(kPictureSize, kPictureSize));
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

// The picture and window title of one message kind; kKinds is indexed by the kind's value.
struct KindLook
{
    TIcon icon;
    const char* pictureName;
    const char* caption;
};

// Kinds in the order of IPrompts::MessageKind.
constexpr KindLook kKinds[4] = {
    {icWarning, "ImgWarn", "Warning"},
    {icError, "ImgError", "Error"},
    {icInformation, "ImgInfo", "Information"},
    {icConfirmation, "ImgConfirm", "confirmation"},
};

} // namespace

// CurrentPage casts the stack's index to Page, so the order of these addWidget calls fixes which
// index each page has. store and prompts may be null, as the box functions other than
// ShowPasswordBox leave them.
TfrmCommonDlg::TfrmCommonDlg(QWidget* owner, TProfileStore* store, IPrompts* prompts)
    : QDialog(owner), m_store(store), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TfrmCommonDlg"));
    setModal(true);
    auto* bevel = Named(new QFrame(this), QStringLiteral("Bevel1"), QString());
    bevel->setFrameShape(QFrame::StyledPanel);
    bevel->setFrameShadow(QFrame::Sunken);
    m_nbCommonDlg = Named(new QStackedWidget(bevel), QStringLiteral("nbCommonDlg"), QString());
    m_nbCommonDlg->addWidget(BuildMessagePage());
    m_nbCommonDlg->addWidget(BuildPasswordPage());
    m_nbCommonDlg->addWidget(BuildInputPage());
    auto* bevelLayout = new QVBoxLayout(bevel);
    bevelLayout->addWidget(m_nbCommonDlg);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bevel);
    // The buttons must exist before the row that places them is built.
    BuildButtons();
    // Row: Ok at the left, the centred group of choices, centre Ok and Profiles, and Cancel at the
    // right.
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(m_btOk);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(m_btCenterOk);
    m_buttonRow->addWidget(m_btProfiles);
    m_buttonRow->addStretch();
    m_buttonRow->addWidget(m_btCancel);
    layout->addLayout(m_buttonRow);
    LoadProfiles();
}

QWidget* TfrmCommonDlg::BuildMessagePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("MessageBox"));
    auto* layout = new QHBoxLayout(page);
    // All four pictures are made and hidden here; PrepareMessageBox shows the one of its kind.
    for (int kind = 0; kind < 4; ++kind) {
        m_imgKind[kind] =
            Picture(page, kKinds[kind].icon, kKinds[kind].pictureName, Tr(kKinds[kind].caption));
        m_imgKind[kind]->hide();
        layout->addWidget(m_imgKind[kind]);
    }
    m_lbMessageBoxLabel = Named(new QLabel(page), QStringLiteral("lbMessageBoxLabel"), QString());
    // Plain text, so a message is never read as rich text.
    m_lbMessageBoxLabel->setTextFormat(Qt::PlainText);
    m_lbMessageBoxLabel->setWordWrap(true);
    m_lbMessageBoxLabel->setAlignment(Qt::AlignCenter);
    m_lbMessageBoxLabel->setMinimumSize(248, 41);
    m_lbMessageBoxLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_lbMessageBoxLabel, 1);
    return page;
}

QWidget* TfrmCommonDlg::BuildPasswordPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PasswordBox"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(Picture(page, icKey, "ImgPassword", Tr("Login")), 0, 0, 3, 1);
    auto* lbMsg =
        Named(new QLabel(Tr("User Name"), page), QStringLiteral("lbMsg"), Tr("User Name"));
    layout->addWidget(lbMsg, 0, 1);
    m_txtUserName = Named(new QComboBox(page), QStringLiteral("txtUserName"), Tr("User Name"));
    m_txtUserName->setEditable(true);
    // NoInsert keeps a typed name out of the list of profiles.
    m_txtUserName->setInsertPolicy(QComboBox::NoInsert);
    m_txtUserNamePlain =
        Named(new QLineEdit(page), QStringLiteral("txtUserNamePlain"), Tr("User Name"));
    // Both user-name fields sit at the same place; only one is ever shown.
    layout->addWidget(m_txtUserName, 0, 2);
    layout->addWidget(m_txtUserNamePlain, 0, 2);
    // The label's buddy is the combo box, whichever of the two fields is shown.
    lbMsg->setBuddy(m_txtUserName);
    auto* label1 =
        Named(new QLabel(Tr("Password"), page), QStringLiteral("Label1"), Tr("Password"));
    layout->addWidget(label1, 1, 1);
    m_txtPassword = Named(new QLineEdit(page), QStringLiteral("txtPassword"), Tr("Password"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    label1->setBuddy(m_txtPassword);
    layout->addWidget(m_txtPassword, 1, 2);
    const QString useCache = Tr("Use cached My Groups ( uncheck for updating groups)");
    m_cbUseCachedMyGroups =
        Named(new QCheckBox(useCache, page), QStringLiteral("cbUseCachedMyGroups"), useCache);
    layout->addWidget(m_cbUseCachedMyGroups, 2, 1, 1, 2);
    layout->setColumnStretch(2, 1);
    // activated follows the user's choice of a list entry and fills in the password of the same
    // position.
    connect(m_txtUserName, &QComboBox::activated, this, &TfrmCommonDlg::txtUserNameChange);
    return page;
}

QWidget* TfrmCommonDlg::BuildInputPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("InputBox"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(Picture(page, icKey, "ImgKey", QString()), 0, 0, 2, 1);
    m_lbInputBoxLabel = Named(new QLabel(page), QStringLiteral("lbInputBoxLabel"), QString());
    m_lbInputBoxLabel->setWordWrap(true);
    layout->addWidget(m_lbInputBoxLabel, 0, 1);
    // Named after the prompt once the box is prepared.
    m_txtInputEdit = Named(new QLineEdit(page), QStringLiteral("txtInputEdit"), Tr("Answer"));
    m_lbInputBoxLabel->setBuddy(m_txtInputEdit);
    layout->addWidget(m_txtInputEdit, 1, 1);
    layout->setColumnStretch(1, 1);
    return page;
}

void TfrmCommonDlg::BuildButtons()
{
    m_btOk = Named(new QPushButton(Tr("Ok"), this), QStringLiteral("btOk"), Tr("Ok"));
    m_btCenterOk = Named(new QPushButton(Tr("Ok"), this), QStringLiteral("btCenterOk"), Tr("Ok"));
    m_btProfiles =
        Named(new QPushButton(Tr("Profiles"), this), QStringLiteral("btProfiles"), Tr("Profiles"));
    m_btCancel =
        Named(new QPushButton(Tr("Cancel"), this), QStringLiteral("btCancel"), Tr("Cancel"));
    // With auto-default off, Enter presses only the button ShowButtons made default.
    for (QPushButton* button : {m_btOk, m_btCenterOk, m_btProfiles, m_btCancel})
        button->setAutoDefault(false);
    connect(m_btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btCenterOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btProfiles, &QPushButton::clicked, this, &TfrmCommonDlg::btProfilesClick);
}

void TfrmCommonDlg::LoadProfiles()
{
    if (!m_store)
        return;
    // The two lists stay parallel: the name at i belongs to the password at i.
    m_userNames.clear();
    m_passwords.clear();
    for (const TProfile& profile : m_store->ReadProfiles()) {
        m_userNames << profile.userName;
        m_passwords << profile.password;
    }
    FillUserNameList();
    // The box starts from the stored value; PreparePasswordBox ticks it again outside plain mode.
    m_cbUseCachedMyGroups->setChecked(m_store->ReadUseCache());
}

void TfrmCommonDlg::FillUserNameList()
{
    // The typed text survives the refill. Index -1 leaves no profile selected, so the edit text is
    // not replaced by the first entry.
    const QString typed = m_txtUserName->currentText();
    m_txtUserName->clear();
    m_txtUserName->addItems(m_userNames);
    m_txtUserName->setCurrentIndex(-1);
    m_txtUserName->setEditText(typed);
}

// ask shows Ok and Cancel; otherwise only the centred Ok shows. The default follows whichever set
// is visible.
void TfrmCommonDlg::ShowButtons(bool ask, bool profiles)
{
    m_btOk->setVisible(ask);
    m_btCancel->setVisible(ask);
    m_btCenterOk->setVisible(!ask);
    m_btProfiles->setVisible(profiles);
    m_btOk->setDefault(ask);
    m_btCenterOk->setDefault(!ask);
}

void TfrmCommonDlg::PrepareMessageBox(const QString& text, IPrompts::MessageKind kind, bool ask)
{
    m_nbCommonDlg->setCurrentIndex(pgMessageBox);
    // The kind is clamped into the table. For example, 7 gives 3, the confirmation look.
    const int index = qBound(0, int(kind), 3);
    for (int i = 0; i < 4; ++i)
        m_imgKind[i]->setVisible(i == index);
    setWindowTitle(Tr(kKinds[index].caption));
    ShowButtons(ask, false);
    m_lbMessageBoxLabel->setText(text);
    m_lbMessageBoxLabel->setAccessibleName(text);
    // At least 321 by 140, and wider when TitleBarWidth asks more for this dialog's title.
    setFixedSize(sizeHint().expandedTo(QSize(qMax(321, TitleBarWidth(this)), 140)));
}

void TfrmCommonDlg::PrepareChoiceBox(const QString& text, IPrompts::MessageKind kind,
                                     const QStringList& choices)
{
    // The choices stand before OK, in the centred group.
    const int at = m_buttonRow->indexOf(m_btCenterOk);
    // Each button goes in at at + i, so the choices keep their order before centre Ok. For
    // example, choices {"Yes", "No"} end the dialog with results 2 and 3.
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = Named(new QPushButton(choices.at(i), this),
                             QStringLiteral("btChoice%1").arg(i + 1), choices.at(i));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { done(kFirstChoice + i); });
        m_buttonRow->insertWidget(at + i, button);
        m_btChoices << button;
    }
    // With ask false only centre Ok shows. Ok gives result 1, so Choice returns -1, as it does for
    // a closed window (result 0).
    PrepareMessageBox(text, kind, false);
}

void TfrmCommonDlg::PrepareInputBox(const QString& caption, const QString& prompt,
                                    const QString& text)
{
    m_nbCommonDlg->setCurrentIndex(pgInputBox);
    ShowButtons(true, false);
    m_lbInputBoxLabel->setText(prompt);
    m_lbInputBoxLabel->setAccessibleName(prompt);
    // The edit is read out under the prompt's text rather than the default "Answer".
    m_txtInputEdit->setAccessibleName(prompt);
    m_txtInputEdit->setText(text);
    setWindowTitle(caption);
    setFixedSize(sizeHint().expandedTo(QSize(qMax(321, TitleBarWidth(this)), 140)));
}

void TfrmCommonDlg::PreparePasswordBox(const QString& caption, const QString& userName,
                                       const QString& password, bool plainMode)
{
    // Decides which name field LoginAnswer reads and FocusFirstField focuses.
    m_plainMode = plainMode;
    m_nbCommonDlg->setCurrentIndex(pgPasswordBox);
    // The Profiles button shows only outside plain mode.
    ShowButtons(true, !plainMode);
    setWindowTitle(caption);
    m_txtUserNamePlain->setVisible(plainMode);
    m_txtUserNamePlain->setEnabled(plainMode);
    m_txtUserName->setVisible(!plainMode);
    m_txtUserName->setEnabled(!plainMode);
    // The use-cache box is hidden in plain mode.
    m_cbUseCachedMyGroups->setVisible(!plainMode);
    if (plainMode) {
        m_txtUserNamePlain->setText(userName);
        setTabOrder(m_txtUserNamePlain, m_txtPassword);
    } else {
        m_txtUserName->setEditText(userName);
        setTabOrder(m_txtUserName, m_txtPassword);
        // Ticked at every opening: a fresh group list is the exception.
        m_cbUseCachedMyGroups->setChecked(true);
    }
    m_txtPassword->setText(password);
    setFixedSize(sizeHint().expandedTo(QSize(qMax(321, TitleBarWidth(this)), 140)));
}

TfrmCommonDlg::Page TfrmCommonDlg::CurrentPage() const
{
    return Page(m_nbCommonDlg->currentIndex());
}

int TfrmCommonDlg::Choice() const
{
    // For example, result 3 gives choice 1. Accepted (1) and Rejected (0) fall below 0 and give
    // -1, as does any result past the last choice.
    const int choice = result() - kFirstChoice;
    return choice >= 0 && choice < m_btChoices.size() ? choice : -1;
}

QString TfrmCommonDlg::InputText() const
{
    return m_txtInputEdit->text();
}

IPrompts::LoginAnswer TfrmCommonDlg::LoginAnswer() const
{
    IPrompts::LoginAnswer answer;
    // Only Accepted counts as ok; the fields are read either way.
    answer.ok = result() == QDialog::Accepted;
    answer.userName = m_plainMode ? m_txtUserNamePlain->text() : m_txtUserName->currentText();
    answer.password = m_txtPassword->text();
    answer.useCache = m_cbUseCachedMyGroups->isChecked();
    return answer;
}

void TfrmCommonDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set after the base show, once the page's fields are visible.
    FocusFirstField();
}

void TfrmCommonDlg::FocusFirstField()
{
    switch (CurrentPage()) {
    case pgPasswordBox:
        if (m_plainMode)
            m_txtUserNamePlain->setFocus();
        else
            m_txtUserName->setFocus();
        break;
    case pgInputBox:
        m_txtInputEdit->setFocus();
        break;
    case pgMessageBox:
        break;
    }
}

// Every close passes here: Ok, Cancel, the choice buttons and the window's close.
void TfrmCommonDlg::done(int result)
{
    // Only the login page shows the choice, so only its close can change the
    // stored value; the other pages leave the store alone.
    if (m_store && CurrentPage() == pgPasswordBox)
        m_store->WriteUseCache(m_cbUseCachedMyGroups->isChecked());
    QDialog::done(result);
}

void TfrmCommonDlg::txtUserNameChange(int index)
{
    // Index -1, or one past the password list, leaves the password field alone.
    if (index >= 0 && index < m_passwords.size())
        m_txtPassword->setText(m_passwords.at(index));
}

void TfrmCommonDlg::btProfilesClick()
{
    if (!m_store || !m_prompts)
        return;
    // The profile list is reread from the editor whatever its result. Only an accepted editor
    // fills the two fields with its selected profile.
    TfrmMSNProfiles editor(this, *m_store, *m_prompts);
    if (editor.exec() == QDialog::Accepted) {
        const TProfile selected = editor.GetSelectedProfile();
        m_txtUserName->setEditText(selected.userName);
        m_txtPassword->setText(selected.password);
    }
    editor.GetProfileLists(m_userNames, m_passwords);
    FillUserNameList();
}

bool ShowMessageBox(QWidget* owner, const QString& text, IPrompts::MessageKind kind, bool ask)
{
    TfrmCommonDlg dialog(owner);
    dialog.PrepareMessageBox(text, kind, ask);
    return dialog.exec() == QDialog::Accepted;
}

int ShowChoiceBox(QWidget* owner, const QString& text, IPrompts::MessageKind kind,
                  const QStringList& choices)
{
    TfrmCommonDlg dialog(owner);
    dialog.PrepareChoiceBox(text, kind, choices);
    // exec's return is not used; Choice reads the stored result instead.
    dialog.exec();
    return dialog.Choice();
}

bool ShowInputBox(QWidget* owner, const QString& caption, const QString& prompt, QString& text)
{
    TfrmCommonDlg dialog(owner);
    dialog.PrepareInputBox(caption, prompt, text);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.InputText();
    return true;
}

IPrompts::LoginAnswer ShowPasswordBox(QWidget* owner, TProfileStore& store, IPrompts& prompts,
                                      const QString& caption, const QString& userName,
                                      const QString& password, bool plainMode)
{
    TfrmCommonDlg dialog(owner, &store, &prompts);
    dialog.PreparePasswordBox(caption, userName, password, plainMode);
    dialog.exec();
    IPrompts::LoginAnswer answer = dialog.LoginAnswer();
    // A cancelled login gives back the caller's name and password, not what was typed. useCache is
    // still the box's state.
    if (!answer.ok) {
        answer.userName = userName;
        answer.password = password;
    }
    return answer;
}
