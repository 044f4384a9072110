#pragma once
// Records every message box while it lives and answers it: scripted
// answers first, then the default (OK for OK boxes, otherwise the given
// default answer).
#include "platform/dialogs/MsgBox.h"

#include <QList>

namespace plat::testing {

class MsgBoxRecorder {
public:
    explicit MsgBoxRecorder(int defaultAnswer = vbYes);
    ~MsgBoxRecorder();

    void answerNext(int answer) { m_answers.append(answer); }
    const QList<MsgBoxCall>& calls() const { return m_calls; }
    int count() const { return int(m_calls.size()); }
    const MsgBoxCall& last() const { return m_calls.last(); }
    QStringList prompts() const;
    void clear() { m_calls.clear(); }

private:
    int answer(const MsgBoxCall& call);
    QList<MsgBoxCall> m_calls;
    QList<int> m_answers;
    int m_default;
    MsgBoxHandler m_previous;
};

} // namespace plat::testing
