/*
 * Keeps, for each shutdown step, a list of actions and runs the steps in enum order. Each action's
 * exception is caught so the rest still runs. run collects the names of steps that had a failure.
 */
#include "app/ShutdownSequence.h"

#include "session/Prompter.h"

namespace velmora {

void ShutdownSequence::setStep(Step step, Action action)
{
    // Replaces what the step held; a null action leaves the step empty.
    m_steps.at(step).clear();
    addToStep(step, std::move(action));
}

void ShutdownSequence::addToStep(Step step, Action action)
{
    // Null actions are never stored, so hasStep reflects only real actions.
    if (action)
        m_steps.at(step).push_back(std::move(action));
}

bool ShutdownSequence::hasStep(Step step) const
{
    return !m_steps.at(step).empty();
}

QStringList ShutdownSequence::run() const
{
    QStringList failed;
    for (int step = 0; step < StepCount; ++step) {
        // If a SaveSettings action throws, for example, the result is ["save settings"] and the
        // steps after it still run.
        if (!runStep(static_cast<Step>(step)))
            failed.append(stepName(static_cast<Step>(step)));
    }
    return failed;
}

bool ShutdownSequence::runStep(Step step) const
{
    bool ok = true;
    // The step must be below StepCount, since it indexes the array without a check.
    for (const Action &action : m_steps[step]) {
        try {
            action();
        } catch (...) {
            ok = false; // dropped: the rest of the shutdown still runs
        }
    }
    return ok;
}

QString ShutdownSequence::stepName(Step step)
{
    switch (step) {
    case StopTimers:
        return QStringLiteral("stop timers");
    case SaveSettings:
        return QStringLiteral("save settings");
    case WriteEventLog:
        return QStringLiteral("write event log");
    case RemoveMouseHook:
        return QStringLiteral("remove mouse hook");
    case DestroyLibrary:
        return QStringLiteral("destroy library");
    case StopConditionalWatcher:
        return QStringLiteral("stop conditional watcher");
    case StopWorker:
        return QStringLiteral("stop worker");
    case FreeAdditionHost:
        return QStringLiteral("free plug-in host");
    case FreeObjects:
        return QStringLiteral("free objects");
    case HideTrayIcon:
        return QStringLiteral("hide tray icon");
    case StepCount:
        break;
    }
    // StepCount and any value outside the enum give an empty name.
    return {};
}

QString ShutdownSequence::exitQuestion(const QString &systemCaption)
{
    return QStringLiteral("确定要退出") + systemCaption + QStringLiteral("吗?");
}

bool ShutdownSequence::confirmExit(Prompter &prompter, const QString &systemCaption)
{
    return prompter.yesNo(exitQuestion(systemCaption), QStringLiteral("系统退出"));
}

} // namespace velmora
