// The WASI calls the C and C++ libraries make that mean something in a page: clocks, random bytes,
// writes to stdout and stderr (to the console) and exit. There are no files, and whatever else the
// module imports from WASI (files, for features a page does not offer) finds no such system.

const ENOSYS = 52, EBADF = 8;

// The imports for `module`, whose memory `memory()` returns once it is instantiated.
export function wasiImports(module, memory) {
  const text = (pointer, length) => new TextDecoder().decode(new Uint8Array(memory(), pointer, length));
  const int32 = (pointer, value) => new DataView(memory()).setInt32(pointer, value, true);
  const pending = { 1: '', 2: '' };
  const imports = {
    fd_write: (fd, iovs, count, written) => {
      const view = new DataView(memory());
      let total = 0, out = '';
      for (let i = 0; i < count; ++i) {
        const pointer = view.getUint32(iovs + i * 8, true), length = view.getUint32(iovs + i * 8 + 4, true);
        out += text(pointer, length);
        total += length;
      }
      if (fd !== 1 && fd !== 2) return EBADF;
      // The C library may write a line in pieces: the console gets whole lines, and a line that already
      // names the program is not named twice.
      const parts = (pending[fd] + out).split('\n');
      pending[fd] = parts.pop();
      for (const line of parts.filter((l) => l.trim()))
        (fd === 2 ? console.warn : console.log)(line.startsWith('tallix:') ? line : `tallix: ${line}`);
      view.setUint32(written, total, true);
      return 0;
    },
    fd_close: () => EBADF,
    fd_seek: () => EBADF,
    fd_read: () => EBADF,
    fd_fdstat_get: (fd, pointer) => {
      if (fd > 2) return EBADF;
      new Uint8Array(memory(), pointer, 24).fill(0);
      new DataView(memory()).setUint8(pointer, 2);   // a character device
      return 0;
    },
    fd_prestat_get: () => EBADF,
    fd_prestat_dir_name: () => EBADF,
    environ_sizes_get: (count, size) => (int32(count, 0), int32(size, 0), 0),
    environ_get: () => 0,
    args_sizes_get: (count, size) => (int32(count, 0), int32(size, 0), 0),
    args_get: () => 0,
    clock_time_get: (id, precision, pointer) => {
      const ns = id === 0 ? BigInt(Date.now()) * 1000000n : BigInt(Math.round(performance.now() * 1e6));
      new DataView(memory()).setBigUint64(pointer, ns, true);
      return 0;
    },
    clock_res_get: (id, pointer) => (new DataView(memory()).setBigUint64(pointer, 1000n, true), 0),
    random_get: (pointer, length) => {
      for (let i = 0; i < length; i += 65536)
        crypto.getRandomValues(new Uint8Array(memory(), pointer + i, Math.min(65536, length - i)));
      return 0;
    },
    proc_exit: (code) => {
      throw new Error(`the program exited with status ${code}`);
    },
    sched_yield: () => 0,
    poll_oneoff: () => ENOSYS,
  };
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module))
    if (from === 'wasi_snapshot_preview1' && kind === 'function' && !(name in imports)) imports[name] = () => ENOSYS;
  return imports;
}
