// Bridge round trips timed inside the page, the same script in both hosts.
// Defines window.measureBridge(), which resolves with milliseconds per call:
// 1,000 IsReady calls one after another, then 200 reads of a list of 1,000
// expenses (added first where the database has fewer).
//
// Some engines round performance.now() to a whole millisecond, too coarse for
// a call that takes a fraction of one. So the median comes from calls timed
// in runs of ten (each run's time divided by ten), and the 99th percentile,
// where a slow call stands out, from each call timed alone.
(() => {
  const RUN = 10;
  const percentile = (values, share) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(share * sorted.length) - 1))];
  };
  const timeCalls = async (count, call) => {
    const single = [];
    const perCallInRuns = [];
    for (let run = 0; run < count / RUN; run++) {
      const runStarted = performance.now();
      for (let n = 0; n < RUN; n++) {
        const started = performance.now();
        await call();
        single.push(performance.now() - started);
      }
      perCallInRuns.push((performance.now() - runStarted) / RUN);
    }
    return { p50: percentile(perCallInRuns, 0.5), p99: percentile(single, 0.99) };
  };
  // 1,000 IsReady calls, once the backend is ready; also the whole measure of
  // a floor page whose bridge only answers IsReady.
  window.measureIsReady = async (bridge = window.fenrowBridge) => {
    while ((await bridge.call("IsReady", [])) !== true) await new Promise((resolve) => setTimeout(resolve, 10));
    return timeCalls(1000, () => bridge.call("IsReady", []));
  };
  window.measureBridge = async () => {
    const bridge = window.fenrowBridge;
    const isReady = await window.measureIsReady(bridge);
    const existing = (await bridge.call("GetExpenses", [])).length;
    for (let n = existing; n < 1000; n++) {
      await bridge.call("AddExpense", [`Bill ${n}`, 10 + (n % 90), "monthly", 1 + (n % 28), 0, []]);
    }
    const expenses = await timeCalls(200, () => bridge.call("GetExpenses", []));
    return { isReady, expenses };
  };
})();
