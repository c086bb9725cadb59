#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/fetch/http_download.h"

namespace kestrova {

// One address of a concurrent batch, with its own options (validators, limits, abort flag).
struct FetchJob {
    std::string Url;
    DownloadOptions Options;
};

// A finished download held in memory.
struct FetchedDocument {
    DownloadResult Result;
    std::string Body;  // empty unless Result.Status is Ok
};

// How many transfers may run at once, in all and towards one host.
struct FetchLimits {
    int Total = 8;
    int PerHost = 6;
};

// The default number of transfers at once: 32, whatever the cores (towards one host at most
// PerHost of them).
int DefaultFetchConcurrency();
// A requested limit brought into 1..32; 0 or less gives the default.
int ClampFetchConcurrency(int requested);

// DNS answers, TLS sessions and open connections kept across batches and transfers, so that
// a later update run reaches the same servers without new look-ups and handshakes.
class FetchShare {
  public:
    FetchShare();
    ~FetchShare();
    FetchShare(const FetchShare&) = delete;
    FetchShare& operator=(const FetchShare&) = delete;

    void* Handle() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Runs many downloads at once on the calling thread over libcurl's multi interface.
class ParallelFetch {
  public:
    // Called on the calling thread of Run when job `index` starts its transfer.
    using Started = std::function<void(std::size_t index)>;
    // Called on the calling thread of Run when job `index` has ended, successfully or not.
    using Finished = std::function<void(std::size_t index, FetchedDocument document)>;

    ParallelFetch(FetchLimits limits, FetchShare* share);

    // Starts the jobs in their order as the limits allow and returns when all have ended, or,
    // within about 0.1 s, once `abort` is set: transfers under way then end as Aborted and
    // jobs not yet started are neither started nor reported.
    void Run(const std::vector<FetchJob>& jobs, const std::atomic<bool>& abort,
             const Started& started, const Finished& finished);

  private:
    FetchLimits limits_;
    FetchShare* share_;
};

}  // namespace kestrova
