#include "app/editor/editorkeys.h"

#include <QKeySequence>
#include <QSet>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

// The editor accepts a bound key before any short-cut sees it; a binding of 0 is none.
void ReleaseEditorKeys(QsciScintilla *editor, const QList<QKeySequence> &programKeys)
{
    QSet<int> taken;
    for (const QKeySequence &sequence : programKeys)
        if (!sequence.isEmpty())
            taken.insert(sequence[0].toCombined());
    for (QsciCommand *command : editor->standardCommands()->commands()) {
        if (command->key() != 0 && taken.contains(command->key()))
            command->setKey(0);
        if (command->alternateKey() != 0 && taken.contains(command->alternateKey()))
            command->setAlternateKey(0);
    }
}
