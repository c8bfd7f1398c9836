#pragma once
// The "Script commands" panel: the catalogue's commands in a tree of command
// groups and subgroups; a double click asks for the command to be inserted.
#include <QDockWidget>
#include <QStringList>

#include "language/parameterhelp.h"

class QTreeWidget;
class QTreeWidgetItem;
class TBaseScriptItem;
class TLanguage;

class TCmdTreeForm : public QDockWidget {
    Q_OBJECT
public:
    // A tree of the language's catalogue.
    explicit TCmdTreeForm(const TLanguage &language, QWidget *parent = nullptr);

    // Fills the tree from the catalogue in catalogue order and adds every
    // parameter to ParameterHelp. Returns the doubly declared key words: a key
    // word defined n times appears n(n-1)/2 times.
    QStringList buildCommandTree();
    // Adds one command under its group (and subgroup); group "-" hides it.
    void AddScriptItem(const TBaseScriptItem *item);
    // The help address of the selected command; empty for a group or no selection.
    [[nodiscard]] QString GetHelpURL() const;
    // The lines the profile parser window gets for doubly declared key words.
    [[nodiscard]] static QString doublesReport(const QStringList &doubles);
    // The catalogue item a node carries (nullptr for a group node).
    [[nodiscard]] static const TBaseScriptItem *itemOf(const QTreeWidgetItem *node);
    // The hint for a node: a command's short description, a group's text.
    [[nodiscard]] static QString hintFor(const QTreeWidgetItem *node);
    // The syntax hint for a node (status panel 4): a command's short syntax hint, a group's text.
    [[nodiscard]] static QString syntaxHintFor(const QTreeWidgetItem *node);

    // The double click on the selected node (ignored while debugging).
    void CmdTreeDblClick();

    // Hints over the tree follow the main window's syntax hints setting.
    void setSyntaxHints(bool on) { FSyntaxHints = on; }
    // Whether a debugging run is active; double clicks do nothing then.
    void setDebugging(bool active) { FDebugging = active; }

    QTreeWidget *CmdTree = nullptr;
    TParameterHelp ParameterHelp;

signals:
    // A command node was double-clicked: insert the item's DefaultText.
    void commandActivated(const TBaseScriptItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    [[nodiscard]] QTreeWidgetItem *findNode(const QString &text) const;

    const TLanguage &FLanguage;
    bool FSyntaxHints = false;
    bool FDebugging = false;
};
