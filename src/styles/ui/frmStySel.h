#pragma once
// The style chooser: the styles of the data set on the left (the chosen one marked), a preview
// of the chosen style's sections on the right, OK and Cancel. The caption says what the style
// is chosen for (modes 1 to 9). OK or a double click answers the chosen style's id; Cancel
// answers nothing.
//
// Preview: each section's label (bold; a bullet for bullet sections; none for free text) and
// the first 34 characters of its default text, a blank line between sections, until the area
// is full. A style whose record cannot be read shows an empty area.

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace norvo {

class Records;
class TreeList;

// Asks for a style: (mode, preselected id) → the chosen id, 0 when cancelled. Windows take one so
// tests can answer in place of the dialog.
using StyleChooser = std::function<long(int mode, long preselected)>;

class frmStySel : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPreviewTextLength = 34;

    struct PreviewEntry
    {
        QString label; // empty for free text
        bool bullet = false;
        QString text;
    };

    frmStySel(Records& records, QWidget* parent = nullptr);
    ~frmStySel() override;

    static QString captionOf(int mode);

    // Shows the chooser modally over `parent`: the chosen style's id, or 0 when cancelled.
    static long choose(Records& records, const TreeList& styles, long preselected, int mode,
                       QWidget* parent);

    // Fills the list from the styles tree, marks the preselected style (the root when it is not
    // there) and draws its preview.
    void initStySel(const TreeList& styles, long preselected, int mode);

    // The answer: the chosen id in decimal, or empty when cancelled (or not answered yet).
    const QString& answer() const { return m_answer; }
    // The id of the marked style (0 for the root or none).
    long markedId() const;
    const QList<PreviewEntry>& preview() const { return m_preview; }

private:
    void mark(QListWidgetItem* item);
    void buildPreview(long id);
    void answerWith(QListWidgetItem* item);

    class PreviewArea;
    Records& m_records;
    QListWidget* m_list;
    PreviewArea* m_area;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QList<PreviewEntry> m_preview;
    QListWidgetItem* m_marked = nullptr;
    QString m_answer;
};

} // namespace norvo
