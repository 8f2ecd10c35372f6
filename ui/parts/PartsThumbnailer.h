// The parts palette's thumbnail worker: one thread at the lowest priority
// that draws each part of a snapshot of the lists into an image of its own
// and hands the images to the GUI thread, which alone touches the lists and
// the image list. Stop sets the closing flag and joins the thread; images
// drawn before it that have not been delivered are dropped, so a reload or
// the palette's end never meets an image meant for lists that are gone.
#pragma once

#include "framework/core/String.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QObject;

class CPartsThumbnailer
{
public:
    struct Job
    {
        int nCategory;
        int nEntry; // the entry of the category's list
        CString strPath;
    };
    struct Result
    {
        int nCategory;
        int nEntry;
        QImage image; // null: the part cannot be read
    };
    // Draws one part; runs on the worker (the flag says the worker is
    // closing).
    using Renderer = std::function<QImage(const CString& strPath, const std::atomic<bool>& bClosing)>;
    // Takes each result on the GUI thread.
    using Receiver = std::function<void(const Result&)>;

    CPartsThumbnailer(Renderer render, Receiver receive);
    ~CPartsThumbnailer();
    CPartsThumbnailer(const CPartsThumbnailer&) = delete;
    CPartsThumbnailer& operator=(const CPartsThumbnailer&) = delete;

    // Stops a worker under way, then starts one over the jobs.
    void Start(std::vector<Job> jobs);
    void Stop();
    // Whether the thread has not yet ended its jobs.
    bool IsRunning() const { return m_bRunning.load(); }
    // Runs the GUI thread's events until the worker ended and every image
    // it drew was delivered (tests and benchmarks).
    void WaitUntilDone();

private:
    void Run(std::vector<Job> jobs);
    void Deliver();

    Renderer m_render;
    Receiver m_receive;
    std::unique_ptr<QObject> m_pContext; // where deliveries run, on the GUI thread
    std::thread m_thread;
    std::atomic<bool> m_bClosing{false};
    std::atomic<bool> m_bRunning{false};
    std::mutex m_lock;
    std::vector<Result> m_results; // guarded by m_lock
};
