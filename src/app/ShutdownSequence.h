#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace velmora {

class Prompter;

// The shutdown of the trading phase: a fixed list of steps run in order, each guarded so that
// a failing step does not stop the next. The owners of the pieces (main window, stores,
// gateway, worker, plug-in host) fill the steps; an empty step is skipped.
class ShutdownSequence
{
public:
    enum Step : int {
        StopTimers,             // TimerMD, Timer1, tmr1
        SaveSettings,           // "DataShowList.ini", every settings file, then "Dock.ini"
        WriteEventLog,          // pending event lines to the day's log file
        RemoveMouseHook,        //
        DestroyLibrary,         // destroyAndQuit
        StopConditionalWatcher, //
        StopWorker,             // terminate, wait at most five times 100 ms
        FreeAdditionHost,       // fires plug-in event 1
        FreeObjects,            // order windows, tabs, stores, account services, event log
        HideTrayIcon,           //
        StepCount
    };
    using Action = std::function<void()>;

    static constexpr int WorkerWaitRounds = 5;
    static constexpr int WorkerWaitMilliseconds = 100;

    void setStep(Step step, Action action);
    // Appends to a step (several owners may share one step).
    void addToStep(Step step, Action action);
    bool hasStep(Step step) const;

    // Runs every step in order; returns the names of the steps that failed.
    QStringList run() const;
    // One step alone; false when an action of it failed.
    bool runStep(Step step) const;
    static QString stepName(Step step);

    // "确定要退出" + caption + "吗?" in a yes/no box with caption "系统退出"; true for yes.
    static QString exitQuestion(const QString &systemCaption);
    static bool confirmExit(Prompter &prompter, const QString &systemCaption);

private:
    std::array<std::vector<Action>, StepCount> m_steps;
};

} // namespace velmora
