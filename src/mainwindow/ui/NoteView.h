#pragma once
// What the note pane shows, behind a small interface so that the read-only view used until the
// note editor exists can be swapped for the editor without touching the main window.

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QTextBrowser;

namespace norvo {

// A note as the pane shows it: texts only, already decoded by the core.
struct NoteDisplay
{
    enum class SectionKind
    {
        Labelled = 0,
        FreeForm = 1,
        Bullet = 2,
        Numbered = 3
    };
    struct Section
    {
        SectionKind kind = SectionKind::Labelled;
        QString label;
        QString text; // list sections: one entry per line
    };

    QString title;
    QList<Section> sections;
};

class NoteView
{
public:
    virtual ~NoteView() = default;

    // The widget that goes into the note pane; owned by the pane once placed there.
    virtual QWidget* widget() = 0;
    virtual void showNote(const NoteDisplay& note) = 0;
    virtual void clearNote() = 0;
    // The date line ("Note Created: ..."); empty hides it.
    virtual void setDateLine(const QString& line) = 0;
};

// Shows the note read-only: the title, the date line and every section as its label over its
// text (bullets and numbers for list sections).
class NotePreview : public QWidget, public NoteView
{
    Q_OBJECT

public:
    explicit NotePreview(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void showNote(const NoteDisplay& note) override;
    void clearNote() override;
    void setDateLine(const QString& line) override;

    QString title() const;
    QString dateLine() const;
    // The shown sections as plain text, as a reader sees them.
    QString bodyText() const;

    // The HTML shown for a note; every text of the note is escaped.
    static QString toHtml(const NoteDisplay& note);

private:
    QLabel* m_title = nullptr;
    QLabel* m_dates = nullptr;
    QTextBrowser* m_body = nullptr;
};

} // namespace norvo
