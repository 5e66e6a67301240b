"""Runs a command as the unprivileged user nobody, in a user namespace of its
own where no further user namespace may be made: a machine whose kernel
refuses user namespaces to its users, as far as that command can tell. Only
this command is affected; the machine's own setting is left alone. Needs
root. Exits 77 with a word on standard error when it cannot set that up, or
when nobody cannot run the command.

Usage: without_user_namespaces.py PROGRAM [ARGUMENTS...]"""

import ctypes
import os
import signal
import sys

CLONE_NEWUSER = 0x10000000
NOBODY = 65534
CANNOT = 77


def main():
    libc = ctypes.CDLL(None, use_errno=True)
    to_child_r, to_child_w = os.pipe()
    to_parent_r, to_parent_w = os.pipe()
    child = os.fork()
    if child == 0:
        os.close(to_child_w)
        os.close(to_parent_r)
        if libc.unshare(CLONE_NEWUSER) != 0:
            print("cannot make a user namespace:", os.strerror(ctypes.get_errno()), file=sys.stderr)
            os._exit(CANNOT)
        os.write(to_parent_w, b"1")
        if os.read(to_child_r, 1) != b"1":
            os._exit(CANNOT)
        try:
            # This namespace's own limit: 0 refuses every new user namespace in it.
            with open("/proc/sys/user/max_user_namespaces", "w") as limit:
                limit.write("0")
            os.setgroups([])
            os.setresgid(NOBODY, NOBODY, NOBODY)
            os.setresuid(NOBODY, NOBODY, NOBODY)
        except OSError as error:
            print("cannot set the namespace up:", error, file=sys.stderr)
            os._exit(CANNOT)
        try:
            os.execv(sys.argv[1], sys.argv[1:])
        except OSError as error:
            # As when the build sits in a folder closed to other users.
            print("nobody cannot run the program:", error, file=sys.stderr)
            os._exit(CANNOT)
    os.close(to_child_r)
    os.close(to_parent_w)
    if os.read(to_parent_r, 1) != b"1":
        _, status = os.waitpid(child, 0)
        sys.exit(os.waitstatus_to_exitcode(status))
    try:
        # Root and nobody keep their own ids inside.
        for name in ("uid_map", "gid_map"):
            with open(f"/proc/{child}/{name}", "w") as ids:
                ids.write(f"0 0 1\n{NOBODY} {NOBODY} 1\n")
    except OSError as error:
        print("cannot map the namespace's ids:", error, file=sys.stderr)
        os.kill(child, signal.SIGKILL)
        os.waitpid(child, 0)
        sys.exit(CANNOT)
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda received, _frame: os.kill(child, received))
    os.write(to_child_w, b"1")
    while True:
        try:
            _, status = os.waitpid(child, 0)
            break
        except InterruptedError:
            continue
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
