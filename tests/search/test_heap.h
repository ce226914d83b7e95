#pragma once

// The heap the search tests link in place of the real one: it counts live blocks and
// can be told to refuse the n-th request from now on.
namespace testheap {

int liveBlocks();

// While alive, requests succeed `succeeding` more times, then every one fails.
class FailAfter {
  public:
    explicit FailAfter(int succeeding);
    ~FailAfter();
    FailAfter(const FailAfter&) = delete;
    FailAfter& operator=(const FailAfter&) = delete;
};

}  // namespace testheap
