// veltrix-dap driven by the DAP test client, as an editor drives it: on the
// built-in simulated gateway and on veltrix-sim over a pseudo-terminal.
// Run by veltrix_dap.sh with VELTRIX_BIN, VELTRIX_SRC and DAP_CLIENT_MODULES set.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const { spawn } = require('node:child_process');
const { DebugClient } = require(path.join(process.env.DAP_CLIENT_MODULES, '@vscode/debugadapter-testsupport'));

const BIN = process.env.VELTRIX_BIN;
const SRC = process.env.VELTRIX_SRC;
const PROGRAM = path.join(SRC, 'Scripts/Examples/counter.oss');
const CONFIG = path.join(SRC, 'config');
const RESTART = 'The debugger detected a restart from the gateway.';

// The adapter runs without arguments: /usr/bin/env starts it.
async function startClient() {
    const client = new DebugClient('/usr/bin/env', path.join(BIN, 'veltrix-dap'), 'veltrix');
    client.defaultTimeout = 20000;
    await client.start();
    return client;
}

// veltrix-sim on a pseudo-terminal; resolves with the process and its link.
async function startSim() {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrix-dap-e2e-'));
    const link = path.join(folder, 'gateway');
    const sim = spawn(path.join(BIN, 'veltrix-sim'), ['--link', link], { stdio: 'ignore' });
    for (let i = 0; i < 100 && !fs.existsSync(link); ++i)
        await new Promise((resolve) => setTimeout(resolve, 50));
    assert.ok(fs.existsSync(link), 'veltrix-sim did not start');
    return { sim, link, folder };
}

function stopSim(gateway) {
    gateway.sim.kill();
    fs.rmSync(gateway.folder, { recursive: true, force: true });
}

// Stops at the breakpoint on line 17, steps to 18, reads and sets Count,
// evaluates with a style, lets it run and pauses it, goes to a line,
// restarts, and runs to a breakpoint over a log point.
async function session(port) {
    const client = await startClient();
    try {
        const launchArgs = { program: PROGRAM, config: CONFIG, port, stopOnEntry: false, timeout: 10 };
        await client.hitBreakpoint(launchArgs, { path: PROGRAM, line: 17 });

        await Promise.all([client.nextRequest({ threadId: 1 }), client.assertStoppedLocation('step', { line: 18 })]);
        const scopes = await client.scopesRequest({ frameId: 1 });
        assert.deepStrictEqual(scopes.body.scopes.map((s) => s.name), ['Variables', 'Fieldbus']);
        const variables = await client.variablesRequest({ variablesReference: scopes.body.scopes[0].variablesReference });
        assert.strictEqual(variables.body.variables.find((v) => v.name === 'Count').value, '01');

        const set = await client.setVariableRequest({ variablesReference: 1, name: 'Count', value: '5' });
        assert.strictEqual(set.body.value, '05');
        const hex = await client.evaluateRequest({ expression: 'Count hex', context: 'watch' });
        assert.strictEqual(hex.body.result, '0x05');

        await client.setBreakpointsRequest({ source: { path: PROGRAM }, breakpoints: [] });
        await client.continueRequest({ threadId: 1 });
        await Promise.all([client.pauseRequest({ threadId: 1 }), client.waitForEvent('stopped')]);
        const frames = await client.stackTraceRequest({ threadId: 1 });
        assert.strictEqual(frames.body.stackFrames.length, 1);

        // Goes to a line, restarts, and runs over a log point without stopping there.
        const targets = await client.gotoTargetsRequest({ source: { path: PROGRAM }, line: 13 });
        await Promise.all([client.gotoRequest({ threadId: 1, targetId: targets.body.targets[0].id }),
                           client.assertStoppedLocation('goto', { line: 13 })]);
        await Promise.all([client.restartRequest({}), client.waitForEvent('stopped')]);
        await client.setBreakpointsRequest({ source: { path: PROGRAM },
                                             breakpoints: [{ line: 17, logMessage: 'Count={Count}' }, { line: 21 }] });
        const logged = client.assertOutput('console', 'Count=00\nCount=01\n');
        await Promise.all([client.continueRequest({ threadId: 1 }), logged,
                           client.assertStoppedLocation('breakpoint', { line: 21 })]);
    } finally {
        await client.stop();
    }
}

test('a session on the built-in gateway', async () => {
    await session('simulator');
});

test('a session on veltrix-sim over a pseudo-terminal', async () => {
    const gateway = await startSim();
    try {
        await session(gateway.link);
    } finally {
        stopSim(gateway);
    }
});

test('a failed compile ends the launch with the error at its place', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'veltrix-dap-e2e-'));
    const script = path.join(folder, 'broken.oss');
    fs.writeFileSync(script, 'Var Count : byte;\nBogus(Count);\n');
    const client = await startClient();
    try {
        await client.initializeRequest();
        await assert.rejects(client.launchRequest({ program: script, config: CONFIG }),
                             (error) => error.message.startsWith(script + ':2:6: error: '));
    } finally {
        await client.stop();
        fs.rmSync(folder, { recursive: true, force: true });
    }
});

test('a gateway that restarts by itself ends the session with the restart text', async () => {
    const gateway = await startSim();
    const client = await startClient();
    try {
        await client.hitBreakpoint({ program: PROGRAM, config: CONFIG, port: gateway.link, stopOnEntry: false },
                                   { path: PROGRAM, line: 17 });
        gateway.sim.kill('SIGUSR1');
        // The gateway sends its start byte 300 ms after the restart.
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const told = client.assertOutput('stderr', RESTART);
        const terminated = client.waitForEvent('terminated');
        client.nextRequest({ threadId: 1 }).catch(() => {});
        await Promise.all([told, terminated]);
    } finally {
        await client.stop();
        stopSim(gateway);
    }
});
