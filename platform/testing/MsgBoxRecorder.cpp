/*
 * Stands in as the message box handler, recording each call before answering it, and hands the
 * former handler back at its end.
 */
#include "platform/testing/MsgBoxRecorder.h"

#include <QStringList>

namespace plat::testing {

MsgBoxRecorder::MsgBoxRecorder(int defaultAnswer)
    : m_default(defaultAnswer)
{
    m_previous = setMsgBoxHandler([this](const MsgBoxCall& c) { return answer(c); });
}

MsgBoxRecorder::~MsgBoxRecorder() { setMsgBoxHandler(std::move(m_previous)); }

QStringList MsgBoxRecorder::prompts() const
{
    QStringList out;
    for (const auto& c : m_calls)
        out << c.prompt;
    return out;
}

int MsgBoxRecorder::answer(const MsgBoxCall& call)
{
    m_calls.append(call);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    switch (call.buttons()) {
    case vbOKOnly: return vbOK;
    // Such a box has no Yes button, so a default of vbYes becomes vbOK; vbCancel is returned
    // unchanged.
    case vbOKCancel: return m_default == vbYes ? vbOK : m_default;
    default: return m_default;
    }
}

} // namespace plat::testing
