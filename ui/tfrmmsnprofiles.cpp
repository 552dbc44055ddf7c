/*
 * Keeps the stored sign-in profiles as two parallel string lists, where index i of the user names,
 * of the passwords and of the list widget's rows is one profile. LoadProfiles fills them from the
 * store. Add, Edit and Delete change all three at the same index, so they stay aligned. The
 * read-only fields show only what lbProfileClick copies from the lists for the current row. done
 * writes both lists back through SaveProfiles on every close, and Select records the chosen pair
 * before accepting.
 */
#include "ui/tfrmmsnprofiles.h"

#include "core/iprompts.h"
#include "core/translate.h"
#include "session/loginvalidation.h"
#include "ui/namedcontrol.h"
#include "ui/titlewidth.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TfrmMSNProfiles::TfrmMSNProfiles(QWidget* owner, TProfileStore& store, IPrompts& prompts)
    : QDialog(owner), m_store(store), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TfrmMSNProfiles"));
    setWindowTitle(Tr("Profile Editor"));
    BuildWindow();
    LoadProfiles();
    // The dialog cannot be resized. It takes its layout's preferred size, widened to
    // TitleBarWidth(this) where that is larger.
    setFixedSize(sizeHint().expandedTo(QSize(TitleBarWidth(this), 0)));
}

void TfrmMSNProfiles::BuildWindow()
{
    auto* label1 =
        Named(new QLabel(Tr("Profiles..."), this), QStringLiteral("Label1"), Tr("Profiles..."));
    m_lbProfile = Named(new QListWidget(this), QStringLiteral("lbProfile"), Tr("Profiles..."));
    label1->setBuddy(m_lbProfile);
    auto* label2 =
        Named(new QLabel(Tr("User Name"), this), QStringLiteral("Label2"), Tr("User Name"));
    m_txtUserName = Named(new QLineEdit(this), QStringLiteral("txtUserName"), Tr("User Name"));
    // Shown only: a profile changes through the Add and Edit prompts, never by typing here.
    m_txtUserName->setReadOnly(true);
    label2->setBuddy(m_txtUserName);
    auto* label3 =
        Named(new QLabel(Tr("Password"), this), QStringLiteral("Label3"), Tr("Password"));
    m_txtPassword = Named(new QLineEdit(this), QStringLiteral("txtPassword"), Tr("Password"));
    m_txtPassword->setReadOnly(true);
    m_txtPassword->setEchoMode(QLineEdit::Password);
    label3->setBuddy(m_txtPassword);
    m_cbShowPassword = Named(new QCheckBox(Tr("Show Password"), this),
                             QStringLiteral("cbShowPassword"), Tr("Show Password"));

    auto* btAdd =
        Named(new QPushButton(Tr("Add"), this), QStringLiteral("btAddProfile"), Tr("Add"));
    auto* btEdit =
        Named(new QPushButton(Tr("Edit"), this), QStringLiteral("btEditProfile"), Tr("Edit"));
    auto* btDelete =
        Named(new QPushButton(Tr("Delete"), this), QStringLiteral("btDeleteProfile"), Tr("Delete"));
    auto* btSelect =
        Named(new QPushButton(Tr("Select"), this), QStringLiteral("btSelect"), Tr("Select"));
    // With auto-default off on these three, Enter still triggers Select, the only default button,
    // whichever button has focus.
    for (QPushButton* button : {btAdd, btEdit, btDelete})
        button->setAutoDefault(false);
    btSelect->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label1, 0, 0);
    // The list spans rows 1 to 6 of the left column, beside the labels, fields and check box on
    // the right. The buttons take row 7 across both columns.
    layout->addWidget(m_lbProfile, 1, 0, 6, 1);
    layout->addWidget(label2, 1, 1);
    layout->addWidget(m_txtUserName, 2, 1);
    layout->addWidget(label3, 3, 1);
    layout->addWidget(m_txtPassword, 4, 1);
    layout->addWidget(m_cbShowPassword, 5, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btAdd, btEdit, btDelete, btSelect})
        buttons->addWidget(button);
    layout->addLayout(buttons, 7, 0, 1, 2);
    m_txtUserName->setMinimumWidth(220);

    connect(m_lbProfile, &QListWidget::currentRowChanged, this, &TfrmMSNProfiles::lbProfileClick);
    connect(m_cbShowPassword, &QCheckBox::toggled, this, &TfrmMSNProfiles::cbShowPasswordClick);
    connect(btAdd, &QPushButton::clicked, this, &TfrmMSNProfiles::btAddProfileClick);
    connect(btEdit, &QPushButton::clicked, this, &TfrmMSNProfiles::btEditProfileClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmMSNProfiles::btDeleteProfileClick);
    connect(btSelect, &QPushButton::clicked, this, &TfrmMSNProfiles::btSelectClick);
}

void TfrmMSNProfiles::LoadProfiles()
{
    m_userNames.clear();
    m_passwords.clear();
    for (const TProfile& profile : m_store.ReadProfiles()) {
        m_userNames << profile.userName;
        m_passwords << profile.password;
    }
    m_lbProfile->clear();
    m_lbProfile->addItems(m_userNames);
    // An empty store gives row -1, where lbProfileClick returns at once and the fields stay as
    // they are.
    HighlightLine(m_userNames.isEmpty() ? -1 : 0);
}

void TfrmMSNProfiles::SaveProfiles()
{
    QList<TProfile> profiles;
    // Relies on both lists having the same length: entry i of each forms one profile.
    for (int i = 0; i < m_userNames.size(); ++i)
        profiles.append({m_userNames.at(i), m_passwords.at(i)});
    m_store.WriteProfiles(profiles);
}

void TfrmMSNProfiles::GetProfileLists(QStringList& userNames, QStringList& passwords) const
{
    userNames = m_userNames;
    passwords = m_passwords;
}

// Accept, reject, Escape and the window's close button all end here, so the lists are written on
// every close path.
void TfrmMSNProfiles::done(int result)
{
    SaveProfiles();
    QDialog::done(result);
}

void TfrmMSNProfiles::HighlightLine(int line)
{
    m_lbProfile->setCurrentRow(line);
    // setCurrentRow emits currentRowChanged only when the row differs, so the fields are refreshed
    // directly as well.
    lbProfileClick();
}

void TfrmMSNProfiles::lbProfileClick()
{
    const int line = m_lbProfile->currentRow();
    // Covers -1 (nothing selected or an empty list) and any row past the end of the lists.
    if (line < 0 || line >= m_userNames.size())
        return;
    m_txtUserName->setText(m_userNames.at(line));
    m_txtPassword->setText(m_passwords.at(line));
}

void TfrmMSNProfiles::cbShowPasswordClick(bool checked)
{
    m_txtPassword->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmMSNProfiles::btAddProfileClick()
{
    const IPrompts::LoginAnswer answer =
        m_prompts.ShowPasswordBox(Tr("Add Profile"), QString(), QString(), true);
    // A cancelled prompt or a login that ValidateLogin refuses leaves the lists untouched.
    if (!answer.ok || !ValidateLogin(m_prompts, answer.userName, answer.password))
        return;
    // Trimmed here, so " bob " is stored as "bob". Edit keeps the text exactly as typed.
    m_userNames << answer.userName.trimmed();
    m_passwords << answer.password.trimmed();
    m_lbProfile->addItem(m_userNames.last());
    // The new profile is always last: with three profiles it lands on row 2, which is then
    // selected and shown.
    HighlightLine(int(m_userNames.size()) - 1);
}

void TfrmMSNProfiles::btEditProfileClick()
{
    const int line = m_lbProfile->currentRow();
    if (line < 0) {
        m_prompts.ShowMessageBox(Tr("Please select an Item before editing."), IPrompts::mkError,
                                 false);
        return;
    }
    const IPrompts::LoginAnswer answer = m_prompts.ShowPasswordBox(
        Tr("Edit Profile"), m_userNames.at(line), m_passwords.at(line), true);
    if (!answer.ok || !ValidateLogin(m_prompts, answer.userName, answer.password))
        return;
    // Stored as typed: editing is how blanks can be kept on purpose.
    m_userNames[line] = answer.userName;
    m_passwords[line] = answer.password;
    m_lbProfile->item(line)->setText(answer.userName);
    lbProfileClick();
}

void TfrmMSNProfiles::btDeleteProfileClick()
{
    const int line = m_lbProfile->currentRow();
    if (line < 0) {
        m_prompts.ShowMessageBox(Tr("Please select an Item before deleting."), IPrompts::mkError,
                                 false);
        return;
    }
    // Removing the same index from both lists and from the widget keeps the three aligned.
    // takeItem gives up ownership, hence the delete.
    m_userNames.removeAt(line);
    m_passwords.removeAt(line);
    delete m_lbProfile->takeItem(line);
    m_txtUserName->clear();
    m_txtPassword->clear();
    // After a deletion the selection goes back to the first profile, not to the neighbour of the
    // deleted one.
    HighlightLine(m_userNames.isEmpty() ? -1 : 0);
}

void TfrmMSNProfiles::btSelectClick()
{
    const int line = m_lbProfile->currentRow();
    if (line < 0) {
        m_prompts.ShowMessageBox(Tr("Please select an Item before Selecting."), IPrompts::mkError,
                                 false);
        return;
    }
    // Recorded before accept, which runs done and so SaveProfiles.
    m_selected = {m_userNames.at(line), m_passwords.at(line)};
    accept();
}
