// Bridge round trips timed inside the page, the same script in both hosts.
// Defines window.measureBridge(), which resolves with milliseconds per call:
// 1,000 IsReady calls one after another, then 200 reads of a list of 1,000
// expenses (added first where the database has fewer).
(() => {
  const percentile = (values, share) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(share * sorted.length) - 1))];
  };
  const timeCalls = async (count, call) => {
    const times = [];
    for (let n = 0; n < count; n++) {
      const started = performance.now();
      await call();
      times.push(performance.now() - started);
    }
    return { p50: percentile(times, 0.5), p99: percentile(times, 0.99) };
  };
  window.measureBridge = async () => {
    const bridge = window.fenrowBridge;
    const isReady = await timeCalls(1000, () => bridge.call("IsReady", []));
    const existing = (await bridge.call("GetExpenses", [])).length;
    for (let n = existing; n < 1000; n++) {
      await bridge.call("AddExpense", [`Bill ${n}`, 10 + (n % 90), "monthly", 1 + (n % 28), 0, []]);
    }
    const expenses = await timeCalls(200, () => bridge.call("GetExpenses", []));
    return { isReady, expenses };
  };
})();
