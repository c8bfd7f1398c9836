#!/bin/bash
# veltrix-dap driven by the DAP test client for adapter authors (pinned in
# tests/e2e/dap/package-lock.json, installed with npm ci into the build tree
# once, from npm's cache when it holds it) under Node's own test runner.
# Usage: veltrix_dap.sh BIN_DIR SOURCE_DIR
set -u
BIN=$(cd "${1:?bin folder}" && pwd)
SRC=$(cd "${2:?source folder}" && pwd)
CLIENT=$BIN/../dap-client
LOCK=$SRC/tests/e2e/dap/package-lock.json

command -v node >/dev/null || { echo "FAIL: node is not installed (tools/install-deps.sh)"; exit 1; }
mkdir -p "$CLIENT"
if ! cmp -s "$LOCK" "$CLIENT/package-lock.json" || [ ! -d "$CLIENT/node_modules/@vscode/debugadapter-testsupport" ]; then
    cp "$SRC/tests/e2e/dap/package.json" "$LOCK" "$CLIENT/"
    (cd "$CLIENT" && timeout 300 npm ci --prefer-offline --no-audit --no-fund --loglevel=error) ||
        { echo "FAIL: npm ci of the DAP test client failed"; rm -f "$CLIENT/package-lock.json"; exit 1; }
fi
VELTRIX_BIN=$BIN VELTRIX_SRC=$SRC DAP_CLIENT_MODULES=$CLIENT/node_modules \
    timeout 180 node --test "$SRC/tests/e2e/dap/dap.test.cjs"
