// The shape of every Watch… stream: the current state at once, then a new frame
// on each change of its topics, and a heartbeat frame when nothing was sent for
// the heartbeat interval (a full frame for streams without a heartbeat field).
// The control can silence or end it (see calls.js).
export async function* watch(call, { topics, frame, heartbeat }) {
  if (!(await call.gate())) return;
  yield frame();
  for (;;) {
    const why = await call.next(topics, call.rt.heartbeatMs);
    if (why === 'end') return;
    if (!(await call.gate())) return;
    if (why === 'change') yield frame();
    else yield typeof heartbeat === 'function' ? heartbeat() : heartbeat;
  }
}

// Paced frames of a one-off stream (deletions, resets, restores).
export async function* paced(call, frames, ms = 50) {
  for (const f of frames) {
    if (!(await call.gate())) return;
    yield typeof f === 'function' ? f() : f;
    await call.sleep(ms);
    if (call.signal.aborted || call.ended) return;
  }
}
