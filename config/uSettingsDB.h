#pragma once

#include "config/SettingsDialog.h"

class ConnectionAttempt;
struct ConnectionOutcome;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The database dialog: driver, server, port, credentials and database of the
// ERP. Its Save keeps only values that a test connection accepts.
class TfrmSettingsDB : public SettingsDialog {
    Q_OBJECT

public:
    explicit TfrmSettingsDB(QWidget *parent = nullptr);

    // Save: tries a connection with the values typed, on a thread of its own;
    // only when that works posts and writes the file. A failure shows the
    // database client's text. While it tries, Save and the fields are off (the
    // values saved are the values tried) and the cursor waits.
    void Button3Click();
    // Cancel.
    void Button4Click();
    // However the dialog ends, a connection still being tried no longer counts.
    void done(int result) override;

    QLabel *Label2;
    QComboBox *DBComboBox2;
    QLabel *Label3;
    QLineEdit *DBEdit3;
    QLabel *Label7;
    QLineEdit *DBEdit1;
    QLabel *Label4;
    QLineEdit *DBEdit4;
    QLabel *Label5;
    QLineEdit *DBEdit5;
    QLabel *Label6;
    QLineEdit *DBEdit6;
    QPushButton *Button3;
    QPushButton *Button4;

private:
    void setTrying(bool trying);
    void saveIfConnected(const ConnectionOutcome &outcome);

    ConnectionAttempt *m_attempt;
};

extern TfrmSettingsDB *frmSettingsDB;
