#pragma once
// The spelling window: shows a misspelt word in its line, proposes spellings and answers the spell
// check run with the person's choice. It also carries the checker's two options (words with
// digits, words in capitals), read from the settings file when the window is made and written
// back when it goes, in section "Windows", key "Speller" (see SpellOptions for the numbers).

#include "spelling/SpellCheckRun.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace norvo {

class PrivateIni;
class SpellChecker;

class frmSpeller : public QDialog, public SpellQuestions
{
    Q_OBJECT

public:
    // `settings` may be null: the checker's options are then neither read nor kept.
    frmSpeller(SpellChecker& checker, PrivateIni* settings, QWidget* parent = nullptr);
    ~frmSpeller() override;

    // Shows the word modally and returns the choice; closing the window cancels.
    SpellAnswer ask(const SpellQuestion& question) override;

private:
    void answer(SpellAction action);
    void showContext(const SpellQuestion& question);

    SpellChecker& m_checker;
    PrivateIni* m_settings;
    SpellAnswer m_answer;

    QTextEdit* m_txtContext;
    QLineEdit* m_txtChangeTo;
    QListWidget* m_lstSuggestions;
    QCheckBox* m_chkIgnoreDigits;
    QCheckBox* m_chkIgnoreCaps;
};

} // namespace norvo
