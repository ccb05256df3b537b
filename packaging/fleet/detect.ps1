# Intune Remediations, detection script: exit 1 when Tavenquist finds registry problems
# (the remediation script then runs), 0 when it finds none. The last line of the output,
# a JSON summary under 2 KB, is what the Intune console shows for the device.
# An error (the program missing, bad input) exits 1 as well, with the message, so that the
# device is listed and looked at rather than passed over as clean.

$ErrorActionPreference = 'Stop'
$program = Join-Path $env:ProgramFiles 'Tavenquist\tavenquist-cli.exe'
$log = Join-Path $env:ProgramData 'Tavenquist\fleet.log'

if (-not (Test-Path -LiteralPath $program)) {
    Write-Output "tavenquist-cli.exe not found at $program"
    exit 1
}
New-Item -ItemType Directory -Force -Path (Split-Path -Parent $log) | Out-Null

$summary = & $program scan --exit-code --summary json --log $log
$status = $LASTEXITCODE
Write-Output $summary
switch ($status) {
    0 { exit 0 }   # nothing found
    1 { exit 1 }   # rows found: remediate
    default {      # 2: an error; 130: the scan was stopped
        Write-Output "tavenquist-cli scan ended with exit status $status"
        exit 1
    }
}
